/*
 * Decides how a drawn picture survives until the next frame, so that only the damaged parts need
 * redrawing. Each strategy answers through bufferAge(): 1 means the last frame is still there, a
 * larger number that the picture is that many frames old, and 0 that its contents are unknown,
 * which DamageHistory::covers() rejects, so the frame is drawn whole. The choice prefers buffer
 * age, then a window buffer kept on swap, and otherwise falls back to an off-screen copy.
 */
#include "engine/frame_keeping.h"

#include <algorithm>

namespace engine {

namespace {

class WindowBuffer final : public FrameKeeping {
public:
    std::string_view name() const override { return "window buffer"; }
    int bufferAge() override { return 1; }
};

class BufferAge final : public FrameKeeping {
public:
    explicit BufferAge(std::function<int()> age) : m_age(std::move(age)) {}
    std::string_view name() const override { return "buffer age"; }
    int bufferAge() override { return m_age ? m_age() : 0; }

private:
    std::function<int()> m_age;
};

class OffscreenCopy final : public FrameKeeping {
public:
    std::string_view name() const override { return "off-screen copy"; }
    int bufferAge() override { return 1; }
    bool drawsOffscreen() const override { return true; }
};

// The EGL window surface's own buffer, kept on swap: asked for again whenever the current
// surface is another (a host may make a new one for the same context).
class KeptOnSwap final : public FrameKeeping {
public:
    KeptOnSwap(std::shared_ptr<EglSurface> egl, uintptr_t kept) : m_egl(std::move(egl)), m_asked(kept), m_kept(true) {}
    std::string_view name() const override { return "window buffer kept on swap"; }
    int bufferAge() override {
        const uintptr_t now = m_egl->surface();
        if (now == 0) return 0;
        if (now != m_asked) {
            // Remembered even if the request below fails, so a surface is asked once and not every
            // frame.
            m_asked = now;
            m_kept = m_egl->keepBufferOnSwap();
            return 0;  // what a new surface holds is unknown
        }
        return m_kept ? 1 : 0;
    }

private:
    std::shared_ptr<EglSurface> m_egl;
    uintptr_t m_asked;
    bool m_kept;
};

bool hasExtension(std::string_view all, std::string_view wanted) {
    size_t at = 0;
    while (at < all.size()) {
        // After the last name find() gives npos, which min() turns into the end of the string.
        const size_t end = std::min(all.find(' ', at), all.size());
        // Whole names are compared, so a longer name that merely contains the wanted one does not
        // match.
        if (all.substr(at, end - at) == wanted) return true;
        at = end + 1;
    }
    return false;
}

}  // namespace

std::unique_ptr<FrameKeeping> chooseFrameKeeping(std::shared_ptr<EglSurface> egl) {
    if (!egl) return keepOffscreenCopy();
    const uintptr_t surface = egl->surface();
    if (surface == 0) return keepOffscreenCopy();
    const std::string extensions = egl->extensions();
    if (hasExtension(extensions, "EGL_EXT_buffer_age") || hasExtension(extensions, "EGL_KHR_partial_update"))
        return keepByBufferAge([egl] { return egl->bufferAge().value_or(0); });
    // The surface was read before egl is moved away; passing it on spares the first bufferAge() a
    // second request.
    if (egl->keepBufferOnSwap()) return std::make_unique<KeptOnSwap>(std::move(egl), surface);
    return keepOffscreenCopy();
}

std::unique_ptr<FrameKeeping> keepWindowBuffer() { return std::make_unique<WindowBuffer>(); }
std::unique_ptr<FrameKeeping> keepByBufferAge(std::function<int()> age) {
    return std::make_unique<BufferAge>(std::move(age));
}
std::unique_ptr<FrameKeeping> keepOffscreenCopy() { return std::make_unique<OffscreenCopy>(); }

#ifdef __EMSCRIPTEN__
std::shared_ptr<EglSurface> currentEglSurface() { return nullptr; }  // WebGL keeps its own canvas
#endif

}  // namespace engine
