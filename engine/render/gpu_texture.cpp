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
    if (image.empty()) return {};
    // Row by row, the height of the opaque column ending at each pixel; the largest
    // rectangle under that skyline, found with a stack of rising heights.
    const int w = image.width;
    std::vector<int> heights(static_cast<size_t>(w) + 1, 0);  // one more, of height 0, ends each row
    std::vector<int> stack;
    stack.reserve(static_cast<size_t>(w) + 1);
    PixelRect best;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* alpha = image.at(0, y) + 3;
        for (int x = 0; x < w; ++x)
            heights[static_cast<size_t>(x)] = alpha[x * 4] == 255 ? heights[static_cast<size_t>(x)] + 1 : 0;
        stack.clear();
        for (int x = 0; x <= w; ++x) {
            const int h = heights[static_cast<size_t>(x)];
            while (!stack.empty() && heights[static_cast<size_t>(stack.back())] >= h) {
                const int top = heights[static_cast<size_t>(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                if (static_cast<long>(top) * (x - left) > best.area()) best = {left, y - top + 1, x - left, top};
            }
            stack.push_back(x);
        }
    }
    return best;
}

}  // namespace engine
