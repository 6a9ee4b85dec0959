// The game's picture keeps its shape in any window or screen: it is scaled by one factor to
// fit, centred, with black bars on the other two sides. The game itself still sees its
// 1024 x 768 design size with the exact-fit policy: its frame is the letterboxed rectangle,
// and touches reach it through the same transform as the picture.
#pragma once

#include <memory>

#include "engine/renderer.h"
#include "engine/types.h"

namespace player {

// The game's rectangle inside the window, in window pixels (origin top left, y down).
struct Letterbox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool fillsWindow(int windowWidth, int windowHeight) const {
        return x == 0 && y == 0 && width == windowWidth && height == windowHeight;
    }
    // A window pixel as a point of the game's frame (frame pixels, origin top left).
    engine::Vec2 toFrame(engine::Vec2 window) const {
        return {window.x - static_cast<float>(x), window.y - static_cast<float>(y)};
    }
    bool contains(engine::Vec2 frame) const {
        return frame.x >= 0 && frame.y >= 0 && frame.x <= static_cast<float>(width) &&
               frame.y <= static_cast<float>(height);
    }
    // The nearest point of the frame, for a held finger that slides onto a bar.
    engine::Vec2 clamp(engine::Vec2 frame) const;
};

// The largest rectangle of the design's shape that fits the window, centred. Never empty
// for a window of at least one pixel.
Letterbox fitLetterbox(int windowWidth, int windowHeight, engine::Size design);

// A renderer that shows whatever the director draws letterboxed in the window. When the
// frame is not the whole window, the frame is drawn into an off-screen picture of the frame's
// pixel size and copied once, pixel for pixel, into its place on a black window; when it is
// (the usual 1024 x 768 window), drawing goes straight to the window, and the first such
// frame after bars is drawn whole. Everything else is handed to the real renderer as it is.
class LetterboxRenderer final : public engine::Renderer {
public:
    explicit LetterboxRenderer(std::unique_ptr<engine::Renderer> inner);

    // The window's drawable size in pixels; the frame size comes with each beginFrame().
    void setWindowSize(int pixelWidth, int pixelHeight);
    // Where the last frame went in the window.
    const Letterbox& box() const { return m_box; }
    // The whole window as drawn last, bars included (the screen as the player sees it).
    engine::Image readWindow();

    std::string_view name() const override { return m_inner->name(); }
    std::unique_ptr<engine::GpuTexture> createTexture(const engine::Image& image) override;
    std::unique_ptr<engine::GpuRenderTarget> createRenderTarget(int width, int height) override;
    void beginFrame(int pixelWidth, int pixelHeight) override;
    bool resumeFrame(int pixelWidth, int pixelHeight) override;
    void endFrame() override;
    void flush() override { m_inner->flush(); }
    void keepFrameOffscreen(bool keep) override { m_inner->keepFrameOffscreen(keep); }
    void setScissor(std::optional<engine::PixelRect> rect) override { m_inner->setScissor(rect); }
    void clear(engine::Color4F colour) override { m_inner->clear(colour); }
    void setProjection(float width, float height) override { m_inner->setProjection(width, height); }
    void beginTarget(engine::GpuRenderTarget& target, std::optional<engine::Color4F> clear) override;
    void endTarget() override { m_inner->endTarget(); }
    void setColorMask(engine::ColorMask mask) override { m_inner->setColorMask(mask); }
    void drawQuads(const engine::GpuTexture* texture, std::span<const engine::Vertex> vertices,
                   engine::BlendFunc blend) override;
    void drawMesh(const engine::GpuTexture* texture, std::span<const engine::Vertex> vertices,
                  std::span<const uint16_t> indices, engine::BlendFunc blend) override;
    void eraseAlpha(const engine::GpuTexture& brush, std::span<const engine::Vertex, 4> shape,
                    std::span<const engine::Vec2> positions) override {
        m_inner->eraseAlpha(brush, shape, positions);
    }
    engine::Image readTarget(engine::GpuRenderTarget& target) override { return m_inner->readTarget(target); }
    // The game's frame only, without the bars (screenshots show the game).
    engine::Image readFramebuffer(int pixelWidth, int pixelHeight) override;
    void contextRecreated() override;
    engine::RendererStats stats() const override { return m_inner->stats(); }

private:
    std::unique_ptr<engine::Renderer> m_inner;
    std::unique_ptr<engine::GpuRenderTarget> m_frame;  // the off-screen frame, while letterboxed
    int m_windowWidth = 0;
    int m_windowHeight = 0;
    Letterbox m_box;
    bool m_inFrame = false;  // between beginFrame() and endFrame()
    // Starts a frame; with `keep` the game's frame keeps its picture where it can. Returns
    // whether it did.
    bool startFrame(int pixelWidth, int pixelHeight, bool keep);
    bool m_boxed = false;  // the current or last frame went through m_frame
};

}  // namespace player
