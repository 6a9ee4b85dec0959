// Pictures in memory: 8-bit RGBA with straight alpha, rows stored from the top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes, top row first

    bool empty() const { return width <= 0 || height <= 0; }
    // Pointer to the RGBA bytes of pixel (x, y), counted from the top left.
    uint8_t* at(int x, int y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* at(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
    // A transparent picture of the given size.
    static Image blank(int width, int height);
    // The same picture upside down.
    Image flippedVertically() const;
};

// Pictures wider or taller than this are refused before their pixels are allocated: a
// damaged or hostile header cannot make the game take a gigabyte.
constexpr unsigned kMaxPictureSide = 4096;
// PNG files bigger than this are refused before they are read.
constexpr size_t kMaxPictureFileBytes = 64u << 20;

// Reads a PNG file (any bit depth or colour type) as RGBA. Returns an empty image when the
// file is missing, not a regular file, unreadable, not a PNG, damaged or too big; never
// throws. `why`, when given, then says in a few words what was wrong.
Image loadPng(const std::string& path, std::string* why = nullptr);
// Decodes PNG data held in memory; an empty image (and `why`) on failure.
Image decodePng(const uint8_t* data, size_t size, std::string* why = nullptr);
// Writes the picture as an 8-bit RGBA PNG with alpha. Writes to a temporary file first and
// renames it, so a failed write never leaves a half-written file. Returns whether it succeeded.
bool savePng(const Image& image, const std::string& path);

}  // namespace engine
