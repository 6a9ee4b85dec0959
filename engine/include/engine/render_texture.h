// A render texture: an off-screen picture that nodes are drawn into, shown like a sprite.
#pragma once

#include <memory>
#include <string>

#include "engine/node.h"
#include "engine/renderer.h"

namespace engine {

class RenderTexture : public Node {
public:
    RenderTexture();
    ~RenderTexture() override;
    // A transparent picture of the given pixel size, centred on its position.
    static std::shared_ptr<RenderTexture> create(int width, int height);
    std::string_view typeName() const override { return "RenderTexture"; }

    // Starts drawing into the picture, keeping what it holds / clearing it to a colour first.
    void begin();
    void beginWithClear(Color4F colour);
    // Draws a node (and its children) with its current position, scale, rotation and picture,
    // taken in its parent's coordinates, as if the picture were its parent's area.
    void drawNode(Node& node);
    // Limits which channels the following drawNode() calls write, until end() or changed again.
    void setColorMask(ColorMask mask);
    void end();

    // The picture's content, upright (top row first).
    Image readImage();
    // Saves the picture as a PNG with alpha under `fileName` in the writable folder, reporting a
    // "file" trace event. Returns whether the whole file was written.
    bool saveToFile(const std::string& fileName);

    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }
    // The backend picture, to draw it in other shapes (the page turn's curled page); null
    // when the target could not be made.
    const GpuTexture* gpuTexture() const { return m_target ? &m_target->texture() : nullptr; }
    // Blend factors used when the picture itself is shown.
    BlendFunc blendFunc() const { return m_blend; }
    void setBlendFunc(BlendFunc b) { m_blend = b; }

    void draw(DrawContext& ctx, const Affine& transform) override;
    // Re-creates the backend target after the graphics context was lost, putting back the
    // content saved by saveContent() when there is one.
    void saveContent();
    void recreate();
    // Every render texture still alive (for graphics recovery).
    static std::vector<RenderTexture*> liveRenderTextures();

private:
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<GpuRenderTarget> m_target;
    BlendFunc m_blend;
    bool m_drawing = false;
    Image m_saved;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace engine
