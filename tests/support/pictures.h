// Pictures and comparisons shared by the drawing tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/image.h"

namespace testsupport {

// A picture whose every pixel differs from its neighbours', so a misplaced redraw shows.
inline engine::Image gradient(int w, int h) {
    engine::Image image = engine::Image::blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.at(x, y);
            p[0] = static_cast<uint8_t>(x * 255 / std::max(1, w - 1));
            p[1] = static_cast<uint8_t>(y * 255 / std::max(1, h - 1));
            p[2] = static_cast<uint8_t>((x + y) % 7 * 36);
            p[3] = static_cast<uint8_t>(128 + (x * 3 + y) % 128);
        }
    return image;
}

// Where the two pictures first differ, with both values, or "" where they are the same.
inline std::string firstDifference(const engine::Image& a, const engine::Image& b) {
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int c = 0; c < 4; ++c)
                if (a.at(x, y)[c] != b.at(x, y)[c])
                    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") channel " + std::to_string(c) +
                           ": " + std::to_string(a.at(x, y)[c]) + " / " + std::to_string(b.at(x, y)[c]);
    return "";
}

}  // namespace testsupport
