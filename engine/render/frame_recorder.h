// The recorder behind "draw only what changed". The director draws the running scene into
// it instead of the backend: every draw into the window is kept (its picture, blend factors,
// colour mask, corners and triangles) under the node that made it, while drawing into render
// targets goes straight through. At the end of the frame it compares the frame with the one
// before, draw by draw:
//  - a draw that is new, gone or different in any way damages its box, old and new (each
//    triangle of a mesh counts as a draw of its own, so a page that turns damages only
//    where it moves); a quad of the ordinary blend, only around the part of its picture
//    that is not transparent (the rest of it changes no pixel);
//  - a draw that is the same but samples a render target drawn into since damages the part
//    of its box that shows the changed pixels;
//  - draws whose order changed damage their boxes (all but the longest run kept in order; a
//    mesh counts as one draw there, and its triangles are checked likewise among themselves);
//  - but a change cannot show where a later draw that is the same as in the frame before,
//    and kept in order, covers it with a fully opaque part of its picture at full opacity
//    (a pet over the hair falling behind it): the tiles wholly inside that part are not
//    damaged by what is drawn before it, in either frame;
// and redraws the whole frame, clipped by the scissor, only over the damaged tiles, merged
// into a few rectangles (each cleared first unless its first draw covers it opaquely). A
// pixel outside them is covered by the same draws, in the same order, with the same
// pictures as in the frame before, so it keeps its value: the picture is that of a full
// redraw, pixel for pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/damage_history.h"
#include "engine/director.h"
#include "engine/renderer.h"

namespace engine {

class FrameRecorder final : public Renderer {
public:
    // Starts recording a frame for `backend`, whose window frame has this pixel size.
    void begin(Renderer& backend, int pixelWidth, int pixelHeight);
    // Ends the frame: draws what changed into the backend, or everything with `fullRedraw`.
    // `bufferAge` is how old the window's picture is (see FrameKeeping).
    FrameReport finish(int bufferAge, bool fullRedraw);
    // The same for a picture of a scene kept in a render target from frame to frame instead
    // of the window: begin() with the target's pixel size, and finishInTarget() while the
    // target is the backend's current one (its pass begun without a clear). What changed
    // since the last finishInTarget() is cleared to opaque black and drawn again, clipped;
    // the first time (and after forget(), or with `fullRedraw`) the whole target is.
    FrameReport finishInTarget(bool fullRedraw);
    // The window's picture is unknown from now on (a new context, another renderer): the next
    // frame is drawn whole.
    void forget();

    // --- Renderer --------------------------------------------------------------------------
    std::string_view name() const override { return m_backend ? m_backend->name() : "recorder"; }
    std::unique_ptr<GpuTexture> createTexture(const Image& image) override;
    std::unique_ptr<GpuTexture> createTextureWith(const Image& image, const PictureAlpha& alpha) override {
        return m_backend->createTextureWith(image, alpha);
    }
    std::unique_ptr<GpuRenderTarget> createRenderTarget(int width, int height) override;
    void beginFrame(int, int) override {}
    bool resumeFrame(int, int) override { return true; }
    void endFrame() override {}
    // Hands the backend's work on (drawing into render targets); the frame's own draws go
    // when it is finished.
    void flush() override;
    void keepFrameOffscreen(bool) override {}
    void setProjection(float width, float height) override;
    void beginTarget(GpuRenderTarget& target, std::optional<Color4F> clear) override;
    void endTarget() override;
    void setColorMask(ColorMask mask) override;
    void setScissor(std::optional<PixelRect> rect) override;
    void clear(Color4F colour) override;
    void setDrawer(uint64_t nodeSerial) override;
    void drawQuads(const GpuTexture* texture, std::span<const Vertex> vertices, BlendFunc blend) override;
    void drawMesh(const GpuTexture* texture, std::span<const Vertex> vertices, std::span<const uint16_t> indices,
                  BlendFunc blend) override;
    void eraseAlpha(const GpuTexture& brush, std::span<const Vertex, 4> shape,
                    std::span<const Vec2> positions) override;
    Image readTarget(GpuRenderTarget& target) override;
    Image readFramebuffer(int pixelWidth, int pixelHeight) override;
    void contextRecreated() override;
    RendererStats stats() const override;

private:
    enum class Kind : uint8_t { Quad, Mesh, Erase };
    enum class Hiding : uint8_t { Unknown, None, Rect, Tiles };
    struct Item {
        uint64_t drawer = 0;
        uint64_t ordinal = 0;  // the draw's place among its node's (a mesh's with the top bit set)
        Kind kind = Kind::Quad;
        uint64_t textureSerial = 0;           // 0: plain colour
        const GpuTexture* texture = nullptr;  // only valid in the frame being recorded
        BlendFunc blend;
        ColorMask mask;
        float projection[2] = {1, 1};
        uint32_t firstVertex = 0, vertexCount = 0;  // a mesh's: all its vertices, as drawn
        uint32_t firstIndex = 0, indexCount = 0;    // the positions of an erase; a mesh's triangles
        PixelRect pixels;                           // every window pixel the draw may change
        // A quad whose picture is transparent around its ink changes pixels only over that
        // part: its range along the bottom edge (ink[0] to ink[1]) and up the left one.
        bool trimmed = false;
        float ink[4] = {0, 1, 0, 1};
        // The tiles it hides while it stays the same (see noteHidingDraw): none, the columns
        // hidden[0] to hidden[1] in the rows hidden[2] to hidden[3], or those found tile by tile.
        Hiding hiding = Hiding::Unknown;
        uint16_t hidden[4] = {0, 0, 0, 0};
    };
    // A triangle of a mesh: its corners (into the mesh's vertices) and the window pixels it
    // may change. A mesh is one draw in the frame's list, but its triangles are compared,
    // damaged and replayed each on its own, paired with the frame before's by their corners:
    // a page that turns damages only where it moves. Kept apart from the draws, a turning
    // page's thousands of triangles cost a few bytes each, not a draw's hundred-odd.
    struct Triangle {
        uint16_t corners[3];
        PixelRect pixels;
        uint64_t key() const { return uint64_t{corners[0]} << 32 | uint64_t{corners[1]} << 16 | corners[2]; }
    };
    struct Frame {
        std::vector<Item> items;
        std::vector<Vertex> vertices;
        std::vector<Triangle> triangles;
        std::vector<Vec2> positions;
        std::vector<std::pair<std::pair<uint64_t, uint64_t>, uint32_t>> byKey;  // sorted keys
        int width = 0, height = 0;
        void clear();
    };

    FrameReport finishInto(bool inTarget, int bufferAge, bool fullRedraw);
    Item& addItem(Kind kind, const GpuTexture* texture, BlendFunc blend);
    bool sameDraw(const Item& a, const Frame& fa, const Item& b, const Frame& fb) const;
    // The window pixels around a box of design units (x0, y0, x1, y1); false when it cannot
    // be placed (not finite).
    bool toPixels(float x0, float y0, float x1, float y1, const float (&projection)[2], PixelRect& out) const;
    void placeItem(Item& item, const Frame& frame);
    // The window pixels around each vertex of a mesh (m_corners), and from them those around
    // a triangle, as toPixels() gives for its box; false when it cannot be placed.
    struct Corner {
        int x0, x1, y0, y1;  // floor and ceiling in window pixels
        bool placed;
    };
    void placeCorners(std::span<const Vertex> vertices, const float (&projection)[2]);
    bool placeTriangle(const Triangle& triangle, PixelRect& out) const;
    // Narrows a quad of the ordinary blend (or erasing) to the part of its picture that is
    // not transparent: the rest of it changes no pixel.
    struct Ink {
        bool known = false;    // the picture has a part that is not transparent, and it matters
        PixelRect rect;        // that part, in texels
        float tw = 0, th = 0;  // the picture's size
    };
    static Ink inkOf(const GpuTexture* texture, BlendFunc blend);
    void trimToInk(Item& item, const Ink& ink, const Frame& frame);
    // The corners of that part, in design units: bottom-left, bottom-right, top-left, top-right.
    void trimmedCorners(const Item& item, const Frame& frame, Vec2 (&corners)[4]) const;
    void damage(const PixelRect& r);
    // Whether every tile the rectangle touches is damaged already.
    bool allDamaged(const PixelRect& r) const;
    // Marks tiles [t0, t1] of a row, but those hidden from the draw being damaged (m_hiding).
    void markRow(int row, int t0, int t1);
    // Whether an unchanged draw hides what lies under it; if so, notes the tiles it hides
    // for the draws before it (new and old place in their frames), as found for `old`, its
    // draw in the frame before, when it was.
    void noteHidingDraw(Item& item, const Item& old, uint32_t newIndex, uint32_t oldIndex);
    // The part of a quad that it draws from fully opaque texels at full opacity, replacing
    // what lies under it: the picture's opaque rectangle, mapped into the window.
    struct OpaquePart {
        Vec2 origin, e1, e2;  // the quad's bottom-left corner and edges, in window pixels
        float det = 0;
        Vec2 uv0, du, dv;  // texels at the corner and along the edges
        float s0 = 0, s1 = 0, t0 = 0, t1 = 0;
        Vec2 centre;  // of the part's box in the window
        // Whether every pixel of the rectangle is drawn from that part.
        bool covers(const PixelRect& r) const;
        // Whether the point (window pixels) is drawn from that part.
        bool inside(float x, float y) const;
    };
    // False when the draw has no such part (blended, translucent, masked, a render target...).
    bool opaquePart(const Item& item, const Frame& frame, OpaquePart& part) const;
    // The opaque part of a draw that may hide whole tiles, and the tiles under its box.
    bool hidingPart(const Item& item, OpaquePart& part, int& c0, int& c1, int& r0, int& r1) const;
    // Works out which tiles the draw hides (item.hiding, item.hidden).
    void findHiddenTiles(Item& item);
    // Damages the tiles a draw may touch: along its outline for a quad or a triangle (a
    // turned, thin quad across the window touches few of the tiles of its box), its box else.
    void damageItem(const Item& item, const Frame& frame);
    void damageTriangle(const Item& mesh, const Triangle& triangle, const Frame& frame);
    // Marks the tiles along an outline of n corners (window pixels, in order round it) in its box.
    void damageOutline(const Vec2* corners, int n, const PixelRect& box);
    // The part of a draw's box that shows the changes of its picture: `corners` are its
    // vertices (a quad's four, a triangle's three), `pixels` its box.
    void damageChangedPicture(const Item& item, const Vertex* const* corners, uint32_t count, const PixelRect& pixels);
    void damageAllTriangles(const Item& mesh, const Frame& frame);
    // Damages what differs between a mesh and its draw in the frame before, both in order and
    // drawn the same way: the triangles new, gone, moved, out of order, or reading changes.
    void damageMesh(const Item& mesh, uint32_t place, const Item& old, uint32_t oldPlace);
    // The hiding list that applies to a draw damaged next, at this place in its frame.
    void useHiding(const std::vector<uint32_t>& list, size_t place);
    // Marks in `kept` (one a value) the longest run of `values` that rises: all of them when
    // they all do, the usual case.
    void longestRising(const std::vector<uint32_t>& values, std::vector<uint8_t>& kept);
    void findDamage();
    void mergeRects();
    // Whether a draw replaces every pixel of `rect` whatever lies below: an upright quad over
    // all of it of a picture the backend knows to be opaque (or a plain colour) at full
    // opacity, or a plain copy.
    bool replacesAll(const Item& item, const Frame& frame, const PixelRect& rect) const;
    // Whether the draw reaches `rect` (a mesh: one of its triangles does).
    bool reaches(const Item& item, const Frame& frame, const PixelRect& rect) const;
    // Draws the frame, or only what reaches `clip` (its boxes in m_boxes).
    // `rectIndex` is the clip's place in m_rects, whose triangles listTrianglesByRect() listed.
    void replay(const Frame& frame, const PixelRect* clip, bool joinQuads, int rectIndex = -1);
    // Lists, for each rectangle to redraw, the mesh triangles that reach it, in their order:
    // a turning page's thousands are found for a score of rectangles from the tiles, not by
    // testing each against each.
    void listTrianglesByRect(const Frame& frame);
    // The changes of the pictures the frame drew are shown now.
    static void forgetChanges(const Frame& frame);

    Renderer* m_backend = nullptr;
    Frame m_frames[2];
    int m_current = 0;
    bool m_havePrevious = false;
    int m_targetDepth = 0;
    uint64_t m_drawer = 0;
    uint64_t m_ordinal = 0;
    float m_projection[2] = {1, 1};
    ColorMask m_mask;
    bool m_wholeFrame = false;  // something was recorded that cannot be compared

    // Damage of the frame being finished, as tiles; the last few frames' for older buffers.
    int m_columns = 0, m_rows = 0;
    std::vector<uint8_t> m_tiles;
    DamageHistory m_history;
    std::vector<PixelRect> m_rects;
    // The draws' boxes, for finding those that reach a rectangle.
    struct Box {
        int x0, y0, x1, y1;
    };
    std::vector<Box> m_boxes;
    // Scratch for replaying runs of triangles as one mesh.
    std::vector<Vertex> m_batchVertices;
    std::vector<uint16_t> m_batchIndices;
    // Per vertex of the mesh being replayed, its place in the batch (m_slot), valid where its
    // stamp is the batch's numbering (m_stamp).
    std::vector<uint32_t> m_slotStamp;
    std::vector<uint16_t> m_slot;
    uint32_t m_stamp = 0;
    // Per tile, the rectangles (bits, by place in m_rects) it is in; per triangle, those it
    // reaches; and the triangles of each rectangle, its list from m_rectTriangleStart[k] on.
    std::vector<uint32_t> m_tileRects, m_triangleRects, m_rectTriangles, m_rectTriangleStart, m_rectFill;
    // Scratch for the order check.
    std::vector<uint32_t> m_matchedOld, m_matchedNew, m_tails, m_previous, m_rising;
    std::vector<uint8_t> m_inOrder, m_found, m_same;
    // Scratch for pairing a mesh's triangles: a table of the old ones by their corners, each
    // old one's new partner, each new one's old, and those paired in order.
    std::vector<uint32_t> m_triangleTable, m_triangleNew, m_triangleOld, m_trianglePaired;
    std::vector<uint8_t> m_triangleInOrder, m_vertexSame;
    std::vector<Corner> m_corners;
    // Scratch for sorting the draws' keys.
    std::vector<std::pair<std::pair<uint64_t, uint64_t>, uint32_t>> m_keyScratch;
    std::vector<uint32_t> m_keyCounts;
    // Per tile, one more than the place (in this frame, and in the frame before) of the last
    // unchanged draw that hides it wholly; 0 when none does. The damage of a draw placed
    // before that leaves the tile alone.
    std::vector<uint32_t> m_hiddenNew, m_hiddenOld;
    bool m_anyHidden = false;
    const std::vector<uint32_t>* m_hiding = nullptr;  // the list that applies to the draw being damaged
    uint32_t m_hidingFrom = 0;                        // its place plus one
};

}  // namespace engine
