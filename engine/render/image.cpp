// Pictures in memory and PNG files, through libpng's simplified API: every PNG colour type
// and bit depth is read as 8-bit straight-alpha RGBA.
#include "engine/image.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace engine {

Image Image::blank(int width, int height) {
    Image image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    return image;
}

Image Image::flippedVertically() const {
    Image out;
    if (empty()) return out;
    out.width = width;
    out.height = height;
    out.pixels.resize(pixels.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::memcpy(out.pixels.data() + static_cast<size_t>(height - 1 - y) * row,
                    pixels.data() + static_cast<size_t>(y) * row, row);
    }
    return out;
}

Image decodePng(const uint8_t* data, size_t size) {
    Image image;
    if (data == nullptr || size == 0) return image;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        png_image_free(&png);
        return image;
    }
    png.format = PNG_FORMAT_RGBA;
    if (png.width == 0 || png.height == 0 || png.width > 16384 || png.height > 16384) {
        png_image_free(&png);
        return image;
    }
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return image;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels = std::move(pixels);
    return image;
}

Image loadPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {};
    return decodePng(bytes.data(), bytes.size());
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

    const std::string temp = path + ".tmp" + std::to_string(static_cast<long>(getpid()));
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(encoded.data(), 1, bytes, file) == bytes;
    ok = (std::fflush(file) == 0) && ok;
    ok = (fsync(fileno(file)) == 0) && ok;
    ok = (std::fclose(file) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
