// The drawing backend interface. The node tree turns sprites into textured quads and hands
// them to a Renderer; a backend (OpenGL ES 2, or the null backend for logic-only runs) does
// the rest. Every coordinate passed in is in design units of the current target; the
// backend maps them with the projection set by setProjection().
//
// What a new backend must provide:
//  - textures made from Images, and render targets (off-screen pictures) of a pixel size;
//  - batched drawing of quads and of indexed triangle meshes with blend factors;
//  - a stack of targets (the window, or a render target) with optional clearing;
//  - colour write masks, and reading a target back as an upright Image;
//  - erasing a target's alpha under a stroke of brush stamps (eraseAlpha());
//  - recovery after the graphics context was lost (contextRecreated());
//  - for drawing only what changed: frames that keep the window's picture (resumeFrame()),
//    a scissor rectangle that also limits clears, the changes drawn into each render target
//    (GpuTexture::noteChanged()), and a window frame kept off screen where the window's own
//    buffer does not keep its picture (keepFrameOffscreen()).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/image.h"
#include "engine/types.h"

namespace engine {

// One corner of a quad or mesh: position in design units, texture coordinates (v = 0 is the
// picture's top row), and a straight-alpha colour that tints the texture.
struct Vertex {
    float x = 0.0f, y = 0.0f;
    float u = 0.0f, v = 0.0f;
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// A rectangle of whole pixels, origin bottom left (as GL's scissor and viewport take it).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool empty() const { return width <= 0 || height <= 0; }
    constexpr long area() const { return empty() ? 0 : static_cast<long>(width) * height; }
    constexpr bool operator==(const PixelRect&) const = default;
};

// A picture held by the backend.
class GpuTexture {
public:
    GpuTexture();
    virtual ~GpuTexture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // True when v = 0 is the picture's bottom row (render targets), so drawing must flip it.
    virtual bool flippedY() const { return false; }
    // True when the backend knows every pixel of the picture to be fully opaque now, so that
    // drawing it "over" at full opacity replaces what lies below.
    virtual bool opaque() const { return false; }

    // A number no other picture of this process has had: a picture made later at the same
    // address is still told apart from this one.
    uint64_t serial() const { return m_serial; }

    // What was drawn into the picture since the last forgetChanges(), in its own pixels
    // (origin at texture coordinate (0, 0); render targets hold their bottom row there).
    // Backends note every draw and clear into a render target; pictures made from files never
    // change.
    void noteChanged(PixelRect r);
    void noteChangedAll() { m_changedAll = true; }
    bool hasChanges() const { return m_changedAll || !m_changes.empty(); }
    bool changedAll() const { return m_changedAll; }
    const std::vector<PixelRect>& changes() const { return m_changes; }
    // Marks the changes as seen (by the frame that showed them); they are state of the
    // picture's viewers, not of its pixels, hence const.
    void forgetChanges() const {
        m_changes.clear();
        m_changedAll = false;
    }

    // A rectangle of texels that are all fully opaque (the largest one), counted from
    // texture coordinate (0, 0); empty when none is known (render targets). Drawn at full
    // opacity, that part of the picture hides whatever lies under it, so what changes there
    // beneath it need not be redrawn.
    const PixelRect& opaqueRect() const { return m_opaqueRect; }
    void setOpaqueRect(PixelRect r) { m_opaqueRect = r; }
    // The rectangle around every texel that is not fully transparent, counted the same way,
    // when known (pictures made from Images): drawn with the ordinary blend, the rest of the
    // picture changes no pixel, so a change of its draw damages only around that part.
    bool hasInkRect() const { return m_inkKnown; }
    const PixelRect& inkRect() const { return m_inkRect; }
    void setInkRect(PixelRect r) {
        m_inkRect = r;
        m_inkKnown = true;
    }

private:
    uint64_t m_serial;
    PixelRect m_opaqueRect;
    PixelRect m_inkRect;
    bool m_inkKnown = false;
    mutable std::vector<PixelRect> m_changes;
    mutable bool m_changedAll = false;
};

// The largest rectangle of the image's pixels whose alpha is all 255 (x from the left, y from
// the top row), or an empty one.
PixelRect largestOpaqueRect(const Image& image);
// The rectangle around the image's pixels whose alpha is not 0 (x from the left, y from the
// top row); empty when there is none.
PixelRect inkRect(const Image& image);

// An off-screen picture that can be drawn into and then drawn like a texture.
class GpuRenderTarget {
public:
    virtual ~GpuRenderTarget() = default;
    virtual GpuTexture& texture() = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
};

struct RendererStats {
    uint64_t drawCalls = 0;  // backend draw calls since the last beginFrame()
    uint64_t quads = 0;      // quads drawn since the last beginFrame()
    uint64_t stamps = 0;     // eraseAlpha() stamps since the last beginFrame()
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Short name of the backend ("gles2", "null").
    virtual std::string_view name() const = 0;

    // Uploads a picture. An empty image gives a texture of size 0 x 0 that draws nothing.
    virtual std::unique_ptr<GpuTexture> createTexture(const Image& image) = 0;
    // Creates an off-screen target of the given pixel size, cleared to transparent black.
    virtual std::unique_ptr<GpuRenderTarget> createRenderTarget(int width, int height) = 0;

    // Starts a frame on the window's framebuffer of the given pixel size and clears it to black.
    virtual void beginFrame(int pixelWidth, int pixelHeight) = 0;
    // Starts a frame on the window's framebuffer that keeps the picture it holds (the frame
    // before, where the window keeps it, see keepFrameOffscreen()); nothing is cleared.
    // Returns false when that picture is gone (a new off-screen picture, a new size): the
    // frame is then started as by beginFrame(), and everything must be drawn.
    virtual bool resumeFrame(int pixelWidth, int pixelHeight) = 0;
    // Flushes everything drawn in the frame. Presenting the frame is the host's job.
    virtual void endFrame() = 0;
    // Hands what was drawn so far on to the driver now, which starts on it while the caller
    // goes on (a software renderer's rasterising threads, a GPU): for a picture drawn before
    // the frame that shows it, and before work that the frame just ended need not wait for.
    // Nothing drawn changes.
    virtual void flush() {}
    // With `keep`, the window's frames are drawn into an off-screen picture of the window's
    // size that lives from frame to frame, and endFrame() copies it whole into the window:
    // for windows whose buffer is undefined after a swap. Read-backs of the window read that
    // picture. Without (the default), frames are drawn straight into the window's buffer.
    virtual void keepFrameOffscreen(bool keep) = 0;
    // Limits the draws and clears that follow to a rectangle of the current target, in its
    // pixels, until changed again; nullopt draws everywhere. Starting a frame or a target
    // lifts it.
    virtual void setScissor(std::optional<PixelRect> rect) = 0;
    // Clears the current target (inside the scissor) to a colour, whatever the colour mask.
    virtual void clear(Color4F colour) = 0;
    // Tells which node the draws that follow come from. Backends ignore it; the recorder
    // that finds a frame's damage tells the frame's draws apart by it.
    virtual void setDrawer(uint64_t /*nodeSerial*/) {}
    // Makes design units (0..width, 0..height) cover the current target.
    virtual void setProjection(float width, float height) = 0;

    // Redirects drawing into a render target until the matching endTarget(); targets nest.
    // With a clear colour the target is cleared first. The projection becomes the target's
    // pixel size; endTarget() restores the previous target and projection.
    virtual void beginTarget(GpuRenderTarget& target, std::optional<Color4F> clear) = 0;
    virtual void endTarget() = 0;

    // Limits which channels later draws write, until changed again.
    virtual void setColorMask(ColorMask mask) = 0;

    // Draws quads of one texture; four vertices a quad in the order bottom-left,
    // bottom-right, top-left, top-right. A null texture draws a plain colour.
    virtual void drawQuads(const GpuTexture* texture, std::span<const Vertex> vertices, BlendFunc blend) = 0;
    // Draws indexed triangles of one texture.
    virtual void drawMesh(const GpuTexture* texture, std::span<const Vertex> vertices,
                          std::span<const uint16_t> indices, BlendFunc blend) = 0;

    // Erases along a stroke in the current target: wherever a stamp covers a pixel, the
    // pixel's alpha is multiplied by (1 − a), a being the brush's alpha there times the
    // shape's vertex alpha; red, green and blue stay as they are, whatever the colour mask.
    // A stamp is `shape` (four corners as for drawQuads(), relative to the stamp's position,
    // with the brush's texture coordinates) moved to one of `positions`. The result is that
    // of drawing each stamp with blend factors zero / one minus source alpha and only alpha
    // written, except for rounding: a backend may keep the product in more than 8 bits
    // between stamps, so a pixel may differ by at most one step per stamp covering it.
    virtual void eraseAlpha(const GpuTexture& brush, std::span<const Vertex, 4> shape,
                            std::span<const Vec2> positions) = 0;

    // Reads a render target back as an upright picture (top row first).
    virtual Image readTarget(GpuRenderTarget& target) = 0;
    // Reads the window's framebuffer (as drawn so far) back as an upright picture.
    virtual Image readFramebuffer(int pixelWidth, int pixelHeight) = 0;

    // The graphics context was lost and a new one is current: rebuild shaders and state.
    // Textures and render targets made before are stale; the engine re-creates them.
    virtual void contextRecreated() = 0;

    // Counts since the last beginFrame().
    virtual RendererStats stats() const = 0;
};

// The logic-only backend: same sizes and boxes, nothing drawn; read-backs give transparent
// pictures of the right size.
std::unique_ptr<Renderer> createNullRenderer();

}  // namespace engine
