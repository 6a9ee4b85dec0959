/*
 * Shows the game's picture centred in a window of another shape. fitLetterbox() finds the largest
 * box with the design's proportions, and LetterboxRenderer wraps a real renderer to draw into such
 * a box. When the frame is smaller than the window, startFrame() redirects drawing to an
 * off-screen target and endFrame() copies that target into the window; otherwise drawing goes
 * straight through. startFrame() sets the box and the boxed flag that endFrame() and
 * readFramebuffer() depend on, so it has to run first in each frame.
 */
#include "letterbox.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace player {

// Both ends are included, so a point on the far edge keeps x equal to width.
engine::Vec2 Letterbox::clamp(engine::Vec2 frame) const {
    return {std::clamp(frame.x, 0.0f, static_cast<float>(width)),
            std::clamp(frame.y, 0.0f, static_cast<float>(height))};
}

Letterbox fitLetterbox(int windowWidth, int windowHeight, engine::Size design) {
    Letterbox box;
    if (windowWidth <= 0 || windowHeight <= 0 || design.width <= 0 || design.height <= 0) {
        box.width = std::max(windowWidth, 1);
        box.height = std::max(windowHeight, 1);
        return box;
    }
    // The smaller ratio wins, so the whole design fits. A 1920x1080 window with a 640x960 design
    // gives min(3, 1.125) = 1.125, a box of 720x1080 at x = 600, y = 0.
    const double scale =
        std::min(windowWidth / static_cast<double>(design.width), windowHeight / static_cast<double>(design.height));
    // Rounding can reach 0 for a very flat design: 1000x1 in a 100x100 window has height 0.1,
    // which rounds to 0 and is raised to 1.
    box.width = std::clamp(static_cast<int>(std::lround(design.width * scale)), 1, windowWidth);
    box.height = std::clamp(static_cast<int>(std::lround(design.height * scale)), 1, windowHeight);
    box.x = (windowWidth - box.width) / 2;
    box.y = (windowHeight - box.height) / 2;
    return box;
}

LetterboxRenderer::LetterboxRenderer(std::unique_ptr<engine::Renderer> inner) : m_inner(std::move(inner)) {}

// Call it between frames: startFrame() places the box by these values and endFrame() reads them
// again for the copy.
void LetterboxRenderer::setWindowSize(int pixelWidth, int pixelHeight) {
    m_windowWidth = pixelWidth;
    m_windowHeight = pixelHeight;
}

std::unique_ptr<engine::GpuTexture> LetterboxRenderer::createTexture(const engine::Image& image) {
    return m_inner->createTexture(image);
}

std::unique_ptr<engine::GpuRenderTarget> LetterboxRenderer::createRenderTarget(int width, int height) {
    return m_inner->createRenderTarget(width, height);
}

void LetterboxRenderer::beginTarget(engine::GpuRenderTarget& target, std::optional<engine::Color4F> clear) {
    m_inner->beginTarget(target, clear);
}

void LetterboxRenderer::drawQuads(const engine::GpuTexture* texture, std::span<const engine::Vertex> vertices,
                                  engine::BlendFunc blend) {
    m_inner->drawQuads(texture, vertices, blend);
}

void LetterboxRenderer::drawMesh(const engine::GpuTexture* texture, std::span<const engine::Vertex> vertices,
                                 std::span<const uint16_t> indices, engine::BlendFunc blend) {
    m_inner->drawMesh(texture, vertices, indices, blend);
}

void LetterboxRenderer::beginFrame(int pixelWidth, int pixelHeight) { startFrame(pixelWidth, pixelHeight, false); }

// True means the previous picture is still there to draw over; false means the frame starts afresh
// and must be drawn whole.
bool LetterboxRenderer::resumeFrame(int pixelWidth, int pixelHeight) {
    return startFrame(pixelWidth, pixelHeight, true);
}

bool LetterboxRenderer::startFrame(int pixelWidth, int pixelHeight, bool keep) {
    // Until a window size is set, the frame's own size stands in for it, and the box then covers
    // everything.
    const int windowWidth = m_windowWidth > 0 ? m_windowWidth : pixelWidth;
    const int windowHeight = m_windowHeight > 0 ? m_windowHeight : pixelHeight;
    m_box.width = std::min(pixelWidth, windowWidth);
    m_box.height = std::min(pixelHeight, windowHeight);
    m_box.x = (windowWidth - m_box.width) / 2;
    m_box.y = (windowHeight - m_box.height) / 2;
    m_inFrame = true;
    m_boxed = !m_box.fillsWindow(windowWidth, windowHeight);
    if (!m_boxed) {
        // Just now the window showed bars and a copy: what it holds is not the game's last
        // frame, so this one is drawn whole.
        const bool wasBoxed = m_frame != nullptr;
        // m_frame doubles as the mark that the last frame was boxed. Once it is dropped, the next
        // unboxed frame may resume again.
        m_frame.reset();
        if (keep && !wasBoxed) return m_inner->resumeFrame(windowWidth, windowHeight);
        m_inner->beginFrame(windowWidth, windowHeight);
        return false;
    }
    m_inner->beginFrame(windowWidth, windowHeight);  // clears the whole window, bars included
    // The off-screen frame keeps the game's picture from one frame to the next.
    bool kept = keep;
    if (!m_frame || m_frame->width() != m_box.width || m_frame->height() != m_box.height) {
        // A new target holds no earlier picture, so the frame cannot be kept even if the caller
        // asked for it.
        m_frame = m_inner->createRenderTarget(m_box.width, m_box.height);
        kept = false;
    }
    // Without a clear colour the target keeps its contents; otherwise it starts as opaque black.
    m_inner->beginTarget(*m_frame, kept ? std::nullopt : std::optional<engine::Color4F>(engine::Color4F{0, 0, 0, 1}));
    return kept;
}

void LetterboxRenderer::endFrame() {
    if (m_inFrame && m_boxed && m_frame) {
        // A scissor left over from the game's drawing would cut the copy, and the target must be
        // ended before its texture can be drawn into the window.
        m_inner->setScissor(std::nullopt);
        m_inner->endTarget();
        // One opaque quad, pixel for pixel, in window pixels with y up.
        const float left = static_cast<float>(m_box.x);
        const float right = left + static_cast<float>(m_box.width);
        // m_box.y counts from the top, while this projection counts up from the bottom. With a
        // window 1081 high and a box 720 high at y = 180, bottom is 181 and top is 901.
        const float bottom = static_cast<float>(m_windowHeight - m_box.y - m_box.height);
        const float top = bottom + static_cast<float>(m_box.height);
        const bool flipped = m_frame->texture().flippedY();
        const float vBottom = flipped ? 0.0f : 1.0f;
        const float vTop = flipped ? 1.0f : 0.0f;
        const std::array<engine::Vertex, 4> quad = {{
            {left, bottom, 0.0f, vBottom},
            {right, bottom, 1.0f, vBottom},
            {left, top, 0.0f, vTop},
            {right, top, 1.0f, vTop},
        }};
        m_inner->setProjection(static_cast<float>(m_windowWidth), static_cast<float>(m_windowHeight));
        // One and Zero replace what is in the window, so the alpha left in the game's picture has
        // no effect.
        m_inner->drawQuads(&m_frame->texture(), quad, {engine::BlendFactor::One, engine::BlendFactor::Zero});
    }
    m_inFrame = false;
    m_inner->endFrame();
}

// In a boxed frame this reads the off-screen picture without bars, and the size arguments are not
// used; readWindow() gives the whole window.
engine::Image LetterboxRenderer::readFramebuffer(int pixelWidth, int pixelHeight) {
    if (m_boxed && m_frame) return m_inner->readTarget(*m_frame);
    return m_inner->readFramebuffer(pixelWidth, pixelHeight);
}

engine::Image LetterboxRenderer::readWindow() { return m_inner->readFramebuffer(m_windowWidth, m_windowHeight); }

void LetterboxRenderer::contextRecreated() {
    // The old frame picture died with its context; the real renderer must learn that first,
    // so that letting go of it deletes nothing in the new context.
    m_inner->contextRecreated();
    m_frame.reset();
    // Keeps endFrame() and readFramebuffer() on the direct path until startFrame() has set up a
    // new box and target.
    m_boxed = false;
}

}  // namespace player
