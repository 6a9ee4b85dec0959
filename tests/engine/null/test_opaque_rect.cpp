// The opaque rectangle the damage tracking lets a picture hide changes with: it holds only
// fully opaque pixels (one soft pixel inside it would let a change under it show), and it is
// about as big as the picture's opaque part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/renderer.h"

namespace {

using namespace engine;

// A picture of the given size, opaque inside `core` (x from the left, y from the top), half
// transparent elsewhere, with one soft pixel at `hole` if it is inside.
Image picture(int w, int h, PixelRect core, int holeX = -1, int holeY = -1) {
    Image image = Image::blank(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inCore = x >= core.x && x < core.x + core.width && y >= core.y && y < core.y + core.height;
            image.at(x, y)[3] = inCore && !(x == holeX && y == holeY) ? 255 : 128;
        }
    return image;
}

bool allOpaque(const Image& image, const PixelRect& r) {
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (image.at(x, y)[3] != 255) return false;
    return true;
}

TEST(OpaqueRect, HoldsOnlyOpaquePixelsAndNearlyAllOfAnOpaqueBlock) {
    struct Case {
        const char* name;
        Image image;
        long atLeast;  // pixels the rectangle covers at least
    };
    const std::vector<Case> cases = {
        {"no opaque pixel", picture(40, 30, {}), 0},
        {"too small to hold a cell", picture(3, 3, {0, 0, 3, 3}), 0},
        {"wholly opaque", picture(64, 48, {0, 0, 64, 48}), 64L * 48},
        {"an opaque block off the corner", picture(100, 80, {13, 7, 61, 50}), 56L * 44},
        {"a block with a soft pixel in it", picture(100, 80, {10, 10, 80, 60}, 30, 40), 56L * 56},
        {"a thin upright strand", picture(56, 232, {14, 30, 30, 160}), 24L * 156},
    };
    for (const Case& c : cases) {
        const PixelRect r = largestOpaqueRect(c.image);
        EXPECT_GE(r.area(), c.atLeast) << c.name;
        if (r.empty()) continue;
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= c.image.width && r.y + r.height <= c.image.height)
            << c.name;
        EXPECT_TRUE(allOpaque(c.image, r)) << c.name;
    }
}

}  // namespace
