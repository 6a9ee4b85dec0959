// Pictures in memory, and PNG files read through the PNG coder of the build (png_libpng.cpp
// on the desktop and Android, png_stb.cpp in the browser).
#include "engine/image.h"

#include <cstring>
#include <string_view>

#include "engine/files.h"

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

Image loadPng(const std::string& path, std::string* why) {
    std::string bytes;
    if (!readRegularFile(path, bytes, kMaxPictureFileBytes, why)) return {};
    return decodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), why);
}

}  // namespace engine
