// The logic-only backend: every call succeeds, sizes are kept, nothing is drawn.
#include "engine/renderer.h"

namespace engine {

namespace {

// Keeps a picture's size and row order but none of its pixels, so code that lays out by texture
// size gets the same numbers as with a real picture.
class NullTexture : public GpuTexture {
public:
    NullTexture(int w, int h, bool flipped) : m_w(w), m_h(h), m_flipped(flipped) {}
    int width() const override { return m_w; }
    int height() const override { return m_h; }
    bool flippedY() const override { return m_flipped; }

private:
    int m_w, m_h;
    bool m_flipped;
};

class NullTarget : public GpuRenderTarget {
public:
    // The target's texture reports itself flipped, while createTexture passes false, so callers
    // that ask flippedY() must handle both answers here too.
    NullTarget(int w, int h) : m_texture(w, h, true) {}
    GpuTexture& texture() override { return m_texture; }
    int width() const override { return m_texture.width(); }
    int height() const override { return m_texture.height(); }

private:
    NullTexture m_texture;
};

class NullRenderer : public Renderer {
public:
    std::string_view name() const override { return "null"; }
    std::unique_ptr<GpuTexture> createTexture(const Image& image) override {
        return std::make_unique<NullTexture>(image.width, image.height, false);
    }
    std::unique_ptr<GpuRenderTarget> createRenderTarget(int w, int h) override {
        return std::make_unique<NullTarget>(w, h);
    }
    // The counters start again here and in resumeFrame, so stats() covers just what was submitted
    // since the later of the two calls.
    void beginFrame(int, int) override { m_stats = {}; }
    bool resumeFrame(int, int) override {
        m_stats = {};
        return true;
    }
    void endFrame() override {}
    void keepFrameOffscreen(bool) override {}
    void setScissor(std::optional<PixelRect>) override {}
    void clear(Color4F) override {}
    void setProjection(float, float) override {}
    void beginTarget(GpuRenderTarget&, std::optional<Color4F>) override {}
    void endTarget() override {}
    void setColorMask(ColorMask) override {}
    void drawQuads(const GpuTexture*, std::span<const Vertex> v, BlendFunc) override {
        ++m_stats.drawCalls;
        // Four vertices make a quad: a span of 8 adds one draw call and 2 quads.
        m_stats.quads += v.size() / 4;
    }
    void drawMesh(const GpuTexture*, std::span<const Vertex>, std::span<const uint16_t>, BlendFunc) override {
        ++m_stats.drawCalls;
    }
    void eraseAlpha(const GpuTexture&, std::span<const Vertex, 4>, std::span<const Vec2> positions) override {
        // An empty stroke counts as no draw at all. Otherwise the whole stroke is one draw call
        // however long it is: 100 positions add 1 to drawCalls and 100 to stamps.
        if (positions.empty()) return;
        ++m_stats.drawCalls;
        m_stats.stamps += positions.size();
    }
    // The picture has the target's size with every byte 0, fully transparent; a width or height of
    // 0 or less gives an empty Image.
    Image readTarget(GpuRenderTarget& target) override { return Image::blank(target.width(), target.height()); }
    Image readFramebuffer(int w, int h) override { return Image::blank(w, h); }
    void contextRecreated() override {}
    RendererStats stats() const override { return m_stats; }

private:
    RendererStats m_stats;
};

}  // namespace

std::unique_ptr<Renderer> createNullRenderer() { return std::make_unique<NullRenderer>(); }

}  // namespace engine
