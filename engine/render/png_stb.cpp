// PNG coding through stb_image and stb_image_write, for the browser build, which has no
// libpng: every PNG colour type and bit depth is read as 8-bit straight-alpha RGBA.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <climits>
#include <cstring>
#include <string_view>

#include "engine/files.h"
#include "engine/image.h"

namespace engine {

namespace {

// The eight bytes that open any PNG file.
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The encoder may hand over its output in several pieces, so each is added to the end of the
// string that savePng passes as context.
void append(void* context, void* data, int size) {
    auto& out = *static_cast<std::string*>(context);
    out.append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

Image decodePng(const uint8_t* data, size_t size, std::string* why) {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return Image{};
    };
    if (data == nullptr || size == 0) return fail("an empty file");
    // The length is tested first, so the comparison never reads past the end of a shorter file.
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
        return fail("not a PNG picture");
    }
    // stb takes the length as an int, and a larger size would not survive the cast below.
    if (size > static_cast<size_t>(INT_MAX)) return fail("too big to decode");
    const int length = static_cast<int>(size);
    int width = 0, height = 0, channels = 0;
    // Reads the picture's size from the header without decoding it, so that the limits below are
    // applied before memory is taken for the pixels.
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
        return fail(std::string("truncated or damaged (") + stbi_failure_reason() + ")");
    }
    if (width <= 0 || height <= 0 || static_cast<unsigned>(width) > kMaxPictureSide ||
        static_cast<unsigned>(height) > kMaxPictureSide) {
        return fail("its header claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels, beyond " +
                    std::to_string(kMaxPictureSide) + " on a side");
    }
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count,
    // which must not be used to size the copy.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (!pixels) return fail(std::string("truncated or damaged (") + stbi_failure_reason() + ")");
    Image image;
    image.width = width;
    image.height = height;
    // The buffer belongs to stb, so the pixels are copied into the Image and the buffer is then
    // released.
    image.pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    return image;
}

bool savePng(const Image& image, const std::string& path) {
    // The encoder gets a bare pointer and reads width * height * 4 bytes from it, so the vector
    // must hold exactly that: 24 bytes for a 3 x 2 picture.
    if (image.empty() || path.empty() ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        return false;
    }
    // Encode into memory first, so nothing is written unless the whole picture encoded.
    std::string encoded;
    if (!stbi_write_png_to_func(append, &encoded, image.width, image.height, 4, image.pixels.data(), image.width * 4) ||
        encoded.empty()) {
        return false;
    }
    return writeFileAtomically(path, encoded);
}

}  // namespace engine
