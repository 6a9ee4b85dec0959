#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/renderer.h"

namespace engine {

namespace {
std::atomic<uint64_t> g_textureSerials{0};
// A picture keeps at most this many separate changes; beyond, neighbours in the list (drawn
// one after the other, so mostly near each other, as the stamps of a stroke) are joined in
// pairs, which keeps the shape of a long stroke instead of the box around all of it.
constexpr size_t kMaxChanges = 64;

PixelRect joined(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

GpuTexture::GpuTexture() : m_serial(++g_textureSerials) {}

void GpuTexture::noteChanged(PixelRect r) {
    if (m_changedAll || r.empty()) return;
    if (m_changes.capacity() < kMaxChanges) m_changes.reserve(kMaxChanges);  // once: later frames allocate nothing
    if (m_changes.size() == kMaxChanges) {
        size_t out = 0;
        for (size_t i = 0; i < m_changes.size(); i += 2)
            m_changes[out++] = i + 1 < m_changes.size() ? joined(m_changes[i], m_changes[i + 1]) : m_changes[i];
        m_changes.resize(out);
    }
    m_changes.push_back(r);
}

PixelRect largestOpaqueRect(const Image& image) {
    // Found on cells of 4 x 4 pixels, opaque when all their pixels are: a picture of a screen's
    // size takes a fraction of a millisecond, and a rectangle a few pixels short of the
    // largest hides as much.
    constexpr int kCell = 4;
    const int columns = image.width / kCell, rows = image.height / kCell;
    if (columns <= 0 || rows <= 0) return {};
    // Row by row of cells, the height of the opaque column ending at each cell; the largest
    // rectangle under that skyline, found with a stack of rising heights.
    std::vector<int> heights(static_cast<size_t>(columns) + 1, 0);  // one more, of height 0, ends each row
    std::vector<uint8_t> opaque(static_cast<size_t>(columns));
    std::vector<int> stack;
    stack.reserve(static_cast<size_t>(columns) + 1);
    PixelRect best;
    for (int row = 0; row < rows; ++row) {
        std::fill(opaque.begin(), opaque.end(), uint8_t{255});
        for (int y = row * kCell; y < (row + 1) * kCell; ++y) {
            const uint8_t* p = image.at(0, y) + 3;
            for (int c = 0; c < columns; ++c, p += 4 * kCell)
                opaque[static_cast<size_t>(c)] &= static_cast<uint8_t>(p[0] & p[4] & p[8] & p[12]);
        }
        for (int c = 0; c < columns; ++c) {
            int& h = heights[static_cast<size_t>(c)];
            h = opaque[static_cast<size_t>(c)] == 255 ? h + 1 : 0;
        }
        stack.clear();
        for (int c = 0; c <= columns; ++c) {
            const int h = heights[static_cast<size_t>(c)];
            while (!stack.empty() && heights[static_cast<size_t>(stack.back())] >= h) {
                const int top = heights[static_cast<size_t>(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const PixelRect found{left * kCell, (row - top + 1) * kCell, (c - left) * kCell, top * kCell};
                if (found.area() > best.area()) best = found;
            }
            stack.push_back(c);
        }
    }
    return best;
}

PictureAlpha PictureAlpha::of(const Image& image) {
    PictureAlpha found;
    found.opaque = true;
    for (size_t i = 3; i < image.pixels.size() && found.opaque; i += 4) found.opaque = image.pixels[i] == 255;
    const PixelRect whole{0, 0, image.width, image.height};
    found.opaqueRect = found.opaque ? whole : largestOpaqueRect(image);
    found.inkRect = found.opaque ? whole : engine::inkRect(image);
    return found;
}

PixelRect inkRect(const Image& image) {
    int x0 = image.width, x1 = -1, y0 = image.height, y1 = -1;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* p = image.at(0, y) + 3;
        int first = 0;
        while (first < image.width && p[first * 4] == 0) ++first;
        if (first == image.width) continue;
        int last = image.width - 1;
        while (p[last * 4] == 0) --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    return x1 < 0 ? PixelRect{} : PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace engine
