#include <algorithm>
#include <atomic>

#include "engine/renderer.h"

namespace engine {

namespace {
std::atomic<uint64_t> g_textureSerials{0};
// Beyond this many separate changes a picture's changes are kept as the box around them.
constexpr size_t kMaxChanges = 16;
}  // namespace

GpuTexture::GpuTexture() : m_serial(++g_textureSerials) {}

void GpuTexture::noteChanged(PixelRect r) {
    if (m_changedAll || r.empty()) return;
    if (m_changes.size() < kMaxChanges) {
        if (m_changes.capacity() < kMaxChanges) m_changes.reserve(kMaxChanges);  // once: later frames allocate nothing
        m_changes.push_back(r);
        return;
    }
    int x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    for (const PixelRect& c : m_changes) {
        x0 = std::min(x0, c.x);
        y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x + c.width);
        y1 = std::max(y1, c.y + c.height);
    }
    m_changes.assign(1, PixelRect{x0, y0, x1 - x0, y1 - y0});
}

}  // namespace engine
