// PNG coding through libpng's simplified API: every PNG colour type and bit depth is read as
// 8-bit straight-alpha RGBA.
#include <png.h>

#include <cstring>
#include <string_view>

#include "engine/files.h"
#include "engine/image.h"

namespace engine {

Image decodePng(const uint8_t* data, size_t size, std::string* why) {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return Image{};
    };
    if (data == nullptr || size == 0) return fail("an empty file");
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        const std::string message = png.message;
        std::string reason = message == "Not a PNG file" ? "not a PNG picture" : "not a PNG picture (" + message + ")";
        png_image_free(&png);
        return fail(std::move(reason));
    }
    png.format = PNG_FORMAT_RGBA;
    // The header's size is not trusted: it is checked before any pixel memory is taken.
    if (png.width == 0 || png.height == 0 || png.width > kMaxPictureSide || png.height > kMaxPictureSide) {
        std::string reason = "its header claims " + std::to_string(png.width) + " x " + std::to_string(png.height) +
                             " pixels, beyond " + std::to_string(kMaxPictureSide) + " on a side";
        png_image_free(&png);
        return fail(std::move(reason));
    }
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        std::string reason = std::string("truncated or damaged (") + png.message + ")";
        png_image_free(&png);
        return fail(std::move(reason));
    }
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels = std::move(pixels);
    return image;
}

bool savePng(const Image& image, const std::string& path) {
    if (image.empty() || path.empty() ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;

    // Encode into memory first, so nothing touches the disk unless the whole picture encoded.
    // The buffer is sized for the worst case, so the picture is encoded once; pictures are
    // saved between two frames, so the faster compression is worth its few extra bytes.
    png.flags = PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t bytes = PNG_IMAGE_PNG_SIZE_MAX(png);
    std::vector<uint8_t> encoded(bytes);
    if (!png_image_write_to_memory(&png, encoded.data(), &bytes, 0, image.pixels.data(), 0, nullptr) || bytes == 0) {
        png_image_free(&png);
        return false;
    }
    png_image_free(&png);

    return writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(encoded.data()), bytes));
}

}  // namespace engine
