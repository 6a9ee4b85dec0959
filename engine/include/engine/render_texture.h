// A render texture: an off-screen picture that nodes are drawn into, shown like a sprite.
//
// Guarantees:
//  - A new render texture is fully transparent (every channel 0) on every backend: it never
//    shows what the graphics memory held before, so nothing old can reach a saved picture.
//  - Its content survives a lost graphics context when the loss was announced: the director's
//    preserveGraphics() keeps a copy of every render texture's pixels in memory, and
//    recoverGraphics() puts them back exactly. A render texture whose content was not kept
//    comes back transparent.
//  - Drawing is bracketed: every begin() has its end() before the frame is drawn, before the
//    same render texture begins again and before it is released. Debug builds stop at a
//    break of that rule; release builds end the open pass (with one log line before a frame)
//    and ignore a second begin().
#pragma once

#include <functional>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/renderer.h"

namespace engine {

class Sprite;

class RenderTexture : public Node {
public:
    RenderTexture();
    ~RenderTexture() override;
    // A fully transparent picture of the given pixel size, centred on its position.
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

    // Erases along a stroke with a brush: under every stamp the picture's alpha is multiplied
    // by (1 − brush alpha), and its colour stays. A stamp is the brush as drawNode() would draw
    // it (its picture, anchor, scale, rotation and opacity, in this picture's coordinates)
    // moved to one of `positions`; its children and its own blend factors play no part, and
    // an invisible brush erases nothing. The whole stroke is drawn in one pass, and gives the
    // pixels of stamping one by one with drawNode() (blend factors zero / one minus source
    // alpha, alpha written only) except for 8-bit rounding: at most one step per stamp that
    // covers a pixel. The stamps' order does not matter. Works inside begin() / end() (the
    // colour mask set there is kept) or on its own.
    void eraseAlongStroke(const Sprite& brush, std::span<const Vec2> positions);
    // Where a stamp of `brush` (as eraseAlongStroke() places it) can change this picture: the
    // picture's area grown by the brush's extent around its position, in this picture's
    // coordinates. A stamp whose position lies outside changes nothing.
    Rect stampReach(const Sprite& brush) const;

    // Where the picture is shown. By default draw() fills its whole rectangle. showOnly()
    // limits it to the tiles of 64 x 64 picture pixels that `areas` touch (picture pixels,
    // origin bottom left), for a picture that elsewhere shows exactly what lies under it: the
    // screen stays the same, with fewer pixels filled. showAlso() adds an area; showAll() goes
    // back to the whole rectangle. Every tile keeps its place among the picture's draws, so
    // the frame's damage of a tile that comes or goes is that tile alone.
    void showOnly(std::span<const Rect> areas);
    void showAlso(const Rect& area);
    void showAll();

    // The picture's content, upright (top row first).
    Image readImage();
    // Saves the picture as a PNG with alpha under `fileName` in the writable folder, reporting a
    // "file" trace event. Returns whether the whole file was written.
    bool saveToFile(const std::string& fileName);
    // The same, without holding the frame: the pixels are read now, the PNG is encoded and
    // written off the main thread (off_frame.h), and at the start of a later frame the "file"
    // event is reported and `done` hears whether the whole file was written.
    void saveToFileOffFrame(const std::string& fileName, std::function<void(bool saved)> done);

    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }
    // The backend picture, to draw it in other shapes (the page turn's curled page); null
    // when the target could not be made.
    const GpuTexture* gpuTexture() const { return m_target ? &m_target->texture() : nullptr; }
    // Blend factors used when the picture itself is shown.
    BlendFunc blendFunc() const { return m_blend; }
    void setBlendFunc(BlendFunc b) { m_blend = b; }

    void draw(DrawContext& ctx, const Affine& transform) override;
    // Keeps a copy of the picture's pixels in memory, until the picture is drawn into again or
    // recreate() has put it back.
    void saveContent();
    bool hasSavedContent() const { return !m_saved.empty(); }
    // Re-creates the backend target after the graphics context was lost, putting back the
    // content saved by saveContent() when there is one (else the picture is transparent).
    void recreate();
    // Every render texture still alive (for graphics recovery).
    static std::vector<RenderTexture*> liveRenderTextures();
    // Ends every pass left open (called by the director before it draws a frame).
    static void endOpenPasses();

private:
    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<GpuRenderTarget> m_target;
    BlendFunc m_blend;
    bool m_drawing = false;
    ColorMask m_mask;
    Image m_saved;
    std::vector<bool> m_shownTiles;   // row by row from the bottom; empty: the whole picture
    std::vector<Vertex> m_tileQuads;  // kept to reuse its memory
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

// Stamp positions one unit apart on the way from `from` to `to`, appended to `out`:
// from + (to − from) × i / d for i = 0, 1, … while i < d, d being the distance. The first lies
// on `from`; `to` itself is left for the stroke's next part. Nothing when the points coincide
// or one is not finite. Only the stamps inside `reach` (a picture's stampReach()) are made, so
// a stroke to a point however far away makes no more stamps than the diagonal of `reach`
// (plus two), and never takes more time or memory than that; the stamps inside are exactly
// those of the whole stroke. Beyond 2^24 units, where floats cannot count units, the stamps
// are one unit apart along the part inside `reach`.
void appendStampPositions(Vec2 from, Vec2 to, const Rect& reach, std::vector<Vec2>& out);

}  // namespace engine
