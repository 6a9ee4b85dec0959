// PNG files made byte by byte for tests of what the loader refuses.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

inline uint32_t pngCrc(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void putBig32(std::string& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A small PNG file whose header claims the given size, with correct checksums so that only
// the size can be wrong with it: it holds a few bytes of picture data at most.
inline std::string pngHeaderClaiming(uint32_t width, uint32_t height) {
    auto chunk = [](std::string& png, const std::string& type, const std::string& data) {
        putBig32(png, static_cast<uint32_t>(data.size()));
        png += type + data;
        putBig32(png, pngCrc(type + data));
    };
    std::string header;
    putBig32(header, width);
    putBig32(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    chunk(png, "IEND", "");
    return png;
}

}  // namespace testsupport
