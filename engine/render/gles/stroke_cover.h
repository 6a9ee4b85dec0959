// Which pixels each batch of an erased stroke has to shade, and which it may simply clear.
//
// The GL backend erases a stroke in batches of consecutive stamps; each batch is one quad
// over the box around its stamps whose every pixel multiplies (1 - brush alpha) over all the
// stamps of the batch, then blends once. Most of a batch's box needs none of that work:
//  - where no stamp's brush reaches, every factor is exactly 1 and the pixel keeps its alpha;
//  - where the brushes of a batch are so dense that what is left of the pixel's alpha rounds
//    to nothing, the batch makes it 0, and it stays 0 whatever the other batches do; so too
//    where it rounds to nothing from the most the batches before it can have left (each
//    batch's result is rounded to 8 bits).
// The cover finds, from what is known of the brush picture without sampling it (BrushShape),
// cells of 4 x 4 pixels where the first or second holds for sure. The backend then clears the
// second kind once for the stroke, marks in the stencil buffer, once for the stroke too, the
// cells that some batch may change besides, and draws each batch with its own quad, unchanged,
// where the stencil lets the marked cells through, within the rectangle around the batch's
// own cells. The same triangles give the same interpolated positions, so every shaded pixel
// gets bit for bit what the whole quad gives it; a marked cell the batch does not reach keeps
// its alpha exactly; and the software rasteriser skips the shader where no pixel of a block
// passes. One marking for the stroke rather than one per batch, because the driver's cost of
// a draw lies mostly in the change of state from the draw before: the batches' draws then
// follow one another differing only in their stamps. The picture is the very one of drawing
// each batch over its whole box.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/image.h"
#include "engine/renderer.h"

namespace engine::gles {

// What a brush picture's alpha allows one to say about a linear sample of it, by the sample's
// distance from the picture's centre, in texels.
struct BrushShape {
    float centreX = 0, centreY = 0;
    // A sample farther than this from the centre reads alpha 0 (all four texels it mixes are 0).
    float reach = 0;
    // lowest[k]: no sample within sqrt(k * kStepSq) texels of the centre reads less alpha
    // (0 to 1, one 8-bit step below the least texel it may mix, for the filter's rounding).
    std::vector<float> lowest;
    static constexpr float kStepSq = 0.5f;

    // Nothing for pictures too large to be brushes (the figures would cost more than they save).
    static std::optional<BrushShape> of(const Image& image);
    float lowestWithin(float distanceSq) const;
};

// How the stamps of one stroke map onto the target's pixels.
struct StrokeGeometry {
    // Texel offset = texelsPerPixel * pixel offset: columns (x) {[0], [1]} and (y) {[2], [3]}.
    float texelsPerPixel[4] = {1, 0, 0, 1};
    // From a stamp's position to the pixel point where the picture's centre lands, in pixels.
    float centreDx = 0, centreDy = 0;
    float alpha = 1;  // the brush's opacity
};

class StrokeCover {
public:
    // Plans the stroke whose stamps (in target pixels) go in batches of `perBatch`, over the
    // pixels `bounds` holds (the target, within its scissor).
    void plan(const BrushShape& shape, const StrokeGeometry& geometry, std::span<const Vec2> stampsPx, size_t perBatch,
              const PixelRect& bounds);

    // Disjoint rectangles holding every pixel some batch may change besides the cleared ones.
    std::span<const PixelRect> markedRects() const { return m_marked; }
    // The rectangle around the marked pixels batch `b` may change; empty when it changes none.
    PixelRect batchBounds(size_t b) const;
    // Disjoint rectangles whose pixels the whole stroke leaves at alpha 0.
    std::span<const PixelRect> clearedRects() const { return m_cleared; }
    // Rectangles holding every pixel the stroke may change, cleared or marked: for each band of
    // kBand rows of pixels, the one around its cells. They follow the shape of a long slanting
    // stroke, unlike the boxes of its batches, which hold the corners of the brush's square
    // picture too; and they are few, one per band, where the cells' own rectangles are many.
    // What changed in a picture is redrawn on screen by tiles of 16 pixels: bands of 8 rows
    // lying across the tiles' edges follow the stroke as closely as its cells do.
    std::span<const PixelRect> changedRects() const { return m_changed; }

    static constexpr int kCell = 4;
    static constexpr int kBand = 8;

private:
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // cells, end exclusive
    };
    Box batchBox(std::span<const Vec2> stamps) const;
    PixelRect cellRect(int cx0, int cy0, int cx1, int cy1) const;
    // For each column and each row of cells of the box, and each stamp: the squared distance
    // along that axis from the stamp to the nearest or to the farthest pixel centre of the
    // cell (m_colNearSq and m_rowNearSq, or m_colFarSq and m_rowFarSq). A cell's distance is
    // the sum of its column's and its row's.
    enum class Distance { Nearest, Farthest };
    void measure(std::span<const Vec2> stamps, const Box& box, Distance which);
    // Marks the cells of the box that the batch surely leaves at alpha 0.
    void markCleared(std::span<const Vec2> stamps, const Box& box);
    // Marks the cells of the box that the batch reaches and no batch clears; returns the
    // rectangle around them.
    PixelRect markNeeded(std::span<const Vec2> stamps, const Box& box);
    // The cells set in `cells` (over the grid), as rectangles.
    void addRuns(const std::vector<uint8_t>& cells, std::vector<PixelRect>& rects);
    // Cell (x, y) of the grid is cleared or marked: the extent of its row grows to hold it.
    void noteCell(int x, int y) {
        int& first = m_rowFirst[static_cast<size_t>(y)];
        int& end = m_rowEnd[static_cast<size_t>(y)];
        first = std::min(first, x);
        end = std::max(end, x + 1);
    }
    // The rectangles of changedRects(), from the rows' extents.
    void addBands();

    const BrushShape* m_shape = nullptr;
    StrokeGeometry m_geometry;
    float m_minStretch = 1, m_maxStretch = 1;  // of texelsPerPixel
    float m_reachSq = 0;                       // of a stamp, in pixels
    std::vector<float> m_keptByDistance;       // the most a stamp keeps of alpha, by squared distance
    bool m_keptRises = false;                  // whether it never falls with the distance
    static constexpr float kPixelStepSq = 0.25f;
    PixelRect m_bounds;
    int m_gridX = 0, m_gridY = 0, m_gridW = 0, m_gridH = 0;  // cells
    std::vector<uint8_t> m_clearedCells, m_markedCells;      // over the grid
    std::vector<uint8_t> m_alphaLeft;  // over the grid: the most alpha a cell keeps after the batches so far
    std::vector<float> m_colNearSq, m_colFarSq, m_rowNearSq, m_rowFarSq;  // measure(), scratch
    std::vector<uint32_t> m_near;                                         // stamps near a row, scratch
    std::vector<size_t> m_reachingRow, m_reachingNext;                    // addRuns(), scratch
    std::vector<int> m_rowFirst, m_rowEnd;  // per row of the grid: the cells cleared or marked, end exclusive
    std::vector<PixelRect> m_marked, m_cleared, m_changed;
    std::vector<PixelRect> m_batchBounds;
};

// For tests: planning can be turned off, so that every batch is drawn over its whole box.
void setStrokeCoverEnabled(bool enabled);
bool strokeCoverEnabled();

}  // namespace engine::gles
