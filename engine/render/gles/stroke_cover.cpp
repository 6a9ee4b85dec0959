#include "render/gles/stroke_cover.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace engine::gles {
namespace {

// Pictures of more texels are not looked at as brushes.
constexpr int kMaxBrushTexels = 128 * 128;
// A linear sample mixes four texels whose centres lie within sqrt(2) texels of it.
constexpr float kMixReach = 1.5f;
// Distances are widened by this much (texels) for the rounding of interpolated positions.
constexpr float kMargin = 0.1f;
// A batch whose product of kept alpha stays below this turns the pixel's alpha to 0: one
// minus it is 255 in 8 bits (it is below half a step, 0.5 / 255, with room for rounding).
constexpr double kClearedKeep = 0.0015;
// Fine rings of the distance from the centre, to find the least alpha within a distance.
constexpr float kRing = 0.05f;
// Batches that keep more than this of a cell's alpha are left out of the reckoning of what is
// left of it (rarely do the next ones take the rest, and every cell they reach would be
// looked at); where they are, the alpha left is only known less closely.
constexpr double kReckonedKeep = 0.25;

// The most alpha (0 to 255) a pixel keeps after a batch whose product of kept alpha is at
// most `keep`, from at most `alpha` before it. Its 8-bit step then goes to the nearest of
// alpha times what the blend keeps, so to 0 below half a step and never above the next whole
// step. What the blend keeps is the batch's product itself (a blend in floating point), or
// one minus the batch's output rounded to the nearest 8-bit step (llvmpipe): the larger of the
// two, with `keep` widened for the shader's own rounding.
uint8_t alphaAfter(uint8_t alpha, double keep) {
    const double widened = keep * (1.0 + 1e-4) + 1e-6;
    const double erased = std::floor(255.0 * (1.0 - widened) + 0.499);
    const double kept = alpha * std::max(255.0 * widened, 255.0 - std::clamp(erased, 0.0, 255.0)) / 255.0;
    return kept < 0.499 ? 0 : static_cast<uint8_t>(std::min<double>(alpha, std::ceil(kept)));  // never more
}

std::atomic<bool> g_enabled{true};

}  // namespace

void setStrokeCoverEnabled(bool enabled) { g_enabled = enabled; }
bool strokeCoverEnabled() { return g_enabled; }

std::optional<BrushShape> BrushShape::of(const Image& image) {
    if (image.empty() || image.width * image.height > kMaxBrushTexels) return std::nullopt;
    BrushShape shape;
    shape.centreX = static_cast<float>(image.width) / 2.0f;
    shape.centreY = static_cast<float>(image.height) / 2.0f;
    const float farthest = std::hypot(shape.centreX, shape.centreY);
    std::vector<int> ringLeast(static_cast<size_t>(farthest / kRing) + 2, 255);
    float nonZero = -1.0f;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const int a = image.at(x, y)[3];
            const float d = std::hypot(x + 0.5f - shape.centreX, y + 0.5f - shape.centreY);
            int& least = ringLeast[static_cast<size_t>(d / kRing)];
            least = std::min(least, a);
            if (a > 0) nonZero = std::max(nonZero, d);
        }
    // Less than no reach: the brush erases nothing anywhere.
    shape.reach = nonZero < 0.0f ? -1.0f : nonZero + kMixReach;
    for (size_t r = 1; r < ringLeast.size(); ++r) ringLeast[r] = std::min(ringLeast[r], ringLeast[r - 1]);
    // A sample farther from the centre than half the picture's size may lie outside it, where
    // the brush does not erase at all.
    const float inside = std::min(shape.centreX, shape.centreY) - 0.01f;
    for (size_t k = 0;; ++k) {
        const float r = std::sqrt(static_cast<float>(k) * kStepSq);
        if (r >= inside) break;
        const size_t ring = std::min(ringLeast.size() - 1, static_cast<size_t>((r + kMixReach) / kRing));
        shape.lowest.push_back(std::max(0.0f, static_cast<float>(ringLeast[ring] - 1) / 255.0f));
    }
    return shape;
}

float BrushShape::lowestWithin(float distanceSq) const {
    const auto k = static_cast<size_t>(std::ceil(std::max(0.0f, distanceSq) / kStepSq));
    return k < lowest.size() ? lowest[k] : 0.0f;
}

void StrokeCover::plan(const BrushShape& shape, const StrokeGeometry& geometry, std::span<const Vec2> stampsPx,
                       size_t perBatch, const PixelRect& bounds) {
    m_shape = &shape;
    m_geometry = geometry;
    m_bounds = bounds;
    m_marked.clear();
    m_cleared.clear();
    m_changed.clear();
    const size_t batches = perBatch == 0 ? 0 : (stampsPx.size() + perBatch - 1) / perBatch;
    m_batchBounds.assign(batches, PixelRect{});
    if (bounds.empty() || batches == 0 || shape.reach < 0.0f) return;

    // The singular values of the map from pixels to texels: how far apart two pixels' texels
    // can lie at least and at most, per pixel between them.
    const float* j = geometry.texelsPerPixel;
    const float sum = j[0] * j[0] + j[1] * j[1] + j[2] * j[2] + j[3] * j[3];
    const float det = std::abs(j[0] * j[3] - j[2] * j[1]);
    const float root = std::sqrt(std::max(0.0f, sum * sum - 4.0f * det * det));
    m_maxStretch = std::sqrt((sum + root) / 2.0f);
    m_minStretch = std::sqrt(std::max(0.0f, (sum - root) / 2.0f));
    if (!(m_minStretch > 1e-6f) || !std::isfinite(m_maxStretch)) {
        // No useful bound: every batch over its whole reach.
        m_minStretch = 0.0f;
    }
    // In pixels: how far a stamp reaches, and the least alpha it erases by the square of the
    // distance (entry k holds for every distance up to sqrt((k + 1) * kPixelStepSq)).
    m_reachSq = 0.0f;
    m_keptByDistance.clear();
    if (m_minStretch > 0.0f) {
        const float reach = (shape.reach + kMargin) / m_minStretch;
        m_reachSq = reach * reach;
        for (size_t k = 0;; ++k) {
            const float far = m_maxStretch * std::sqrt(static_cast<float>(k + 1) * kPixelStepSq) + kMargin;
            const float least = shape.lowestWithin(far * far);
            if (least <= 0.0f) break;
            m_keptByDistance.push_back(1.0f - least * geometry.alpha);
        }
    }
    m_keptRises = std::is_sorted(m_keptByDistance.begin(), m_keptByDistance.end());

    m_gridX = bounds.x / kCell;
    m_gridY = bounds.y / kCell;
    m_gridW = (bounds.x + bounds.width + kCell - 1) / kCell - m_gridX;
    m_gridH = (bounds.y + bounds.height + kCell - 1) / kCell - m_gridY;
    // Only the cells the whole stroke reaches: a short move looks at a few cells, not at all
    // the picture's.
    const Box all = batchBox(stampsPx);
    m_gridX = all.x0;
    m_gridY = all.y0;
    m_gridW = all.x1 - all.x0;
    m_gridH = all.y1 - all.y0;
    m_clearedCells.assign(static_cast<size_t>(m_gridW) * static_cast<size_t>(m_gridH), 0);
    m_alphaLeft.assign(m_clearedCells.size(), 255);
    m_markedCells.assign(m_clearedCells.size(), 0);
    m_rowFirst.assign(static_cast<size_t>(m_gridH), m_gridW);
    m_rowEnd.assign(static_cast<size_t>(m_gridH), 0);

    auto batch = [&](size_t b) {
        return stampsPx.subspan(b * perBatch, std::min(perBatch, stampsPx.size() - b * perBatch));
    };
    if (m_minStretch > 0.0f && !m_keptByDistance.empty())
        for (size_t b = 0; b < batches; ++b) {
            const auto stamps = batch(b);
            markCleared(stamps, batchBox(stamps));
        }
    for (size_t b = 0; b < batches; ++b) {
        const auto stamps = batch(b);
        m_batchBounds[b] = markNeeded(stamps, batchBox(stamps));
    }
    addRuns(m_markedCells, m_marked);
    addRuns(m_clearedCells, m_cleared);
    addBands();
}

void StrokeCover::addBands() {
    constexpr int kBandCells = kBand / kCell;
    // Bands begin half a band past multiples of kBand: a change is redrawn by tiles of the
    // screen, with a texel more all round for filtering, and a band's edge on a tile's edge
    // would spill its whole width into the next row of tiles.
    constexpr int kOffset = kBandCells / 2;
    for (int gy = 0; gy < m_gridH;) {
        // The rows of the grid in the band of pixel rows that holds row gy.
        const int absolute = m_gridY + gy;
        const int bandStart = absolute - (((absolute - kOffset) % kBandCells) + kBandCells) % kBandCells;
        const int bandEnd = std::min(m_gridH, bandStart + kBandCells - m_gridY);
        int x0 = m_gridW, x1 = 0, y0 = -1, y1 = -1;
        for (; gy < bandEnd; ++gy) {
            if (m_rowEnd[static_cast<size_t>(gy)] <= m_rowFirst[static_cast<size_t>(gy)]) continue;
            x0 = std::min(x0, m_rowFirst[static_cast<size_t>(gy)]);
            x1 = std::max(x1, m_rowEnd[static_cast<size_t>(gy)]);
            if (y0 < 0) y0 = gy;
            y1 = gy + 1;
        }
        if (y0 >= 0) m_changed.push_back(cellRect(m_gridX + x0, m_gridY + y0, m_gridX + x1, m_gridY + y1));
    }
}

void StrokeCover::addRuns(const std::vector<uint8_t>& cells, std::vector<PixelRect>& rects) {
    // A run of a row of cells at a time. A rectangle reaching up to the row with the run's
    // sides grows by it instead: one made or grown in the row below, where both go from left
    // to right.
    m_reachingRow.clear();
    for (int gy = 0; gy < m_gridH; ++gy) {
        m_reachingNext.clear();
        size_t below = 0;
        const uint8_t* row = &cells[static_cast<size_t>(gy) * m_gridW];
        for (int gx = 0; gx < m_gridW;) {
            if (!row[gx]) {
                // Most of a row of a long stroke's grid is empty: eight cells at a time.
                for (uint64_t eight = 0; gx + 8 <= m_gridW; gx += 8) {
                    std::memcpy(&eight, row + gx, sizeof eight);
                    if (eight != 0) break;
                }
                while (gx < m_gridW && !row[gx]) ++gx;
                continue;
            }
            int end = gx;
            while (end < m_gridW && row[end]) ++end;
            const PixelRect r = cellRect(m_gridX + gx, m_gridY + gy, m_gridX + end, m_gridY + gy + 1);
            while (below < m_reachingRow.size() && rects[m_reachingRow[below]].x < r.x) ++below;
            if (below < m_reachingRow.size() && rects[m_reachingRow[below]].x == r.x &&
                rects[m_reachingRow[below]].width == r.width) {
                rects[m_reachingRow[below]].height += r.height;
                m_reachingNext.push_back(m_reachingRow[below]);
            } else {
                m_reachingNext.push_back(rects.size());
                rects.push_back(r);
            }
            gx = end;
        }
        std::swap(m_reachingRow, m_reachingNext);
    }
}

PixelRect StrokeCover::batchBounds(size_t b) const { return b < m_batchBounds.size() ? m_batchBounds[b] : PixelRect{}; }

StrokeCover::Box StrokeCover::batchBox(std::span<const Vec2> stamps) const {
    float x0 = stamps.front().x, x1 = x0, y0 = stamps.front().y, y1 = y0;
    for (const Vec2 p : stamps) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    Box box{m_gridX, m_gridY, m_gridX + m_gridW, m_gridY + m_gridH};
    if (m_minStretch > 0.0f) {
        const float reach = (m_shape->reach + kMargin) / m_minStretch + 1.0f;
        const float cx = m_geometry.centreDx, cy = m_geometry.centreDy;
        auto cell = [](float px) { return static_cast<int>(std::floor(std::clamp(px, -1e8f, 1e8f) / kCell)); };
        box.x0 = std::max(box.x0, cell(x0 + cx - reach));
        box.y0 = std::max(box.y0, cell(y0 + cy - reach));
        box.x1 = std::min(box.x1, cell(x1 + cx + reach) + 1);
        box.y1 = std::min(box.y1, cell(y1 + cy + reach) + 1);
    }
    box.x1 = std::max(box.x1, box.x0);
    box.y1 = std::max(box.y1, box.y0);
    return box;
}

PixelRect StrokeCover::cellRect(int cx0, int cy0, int cx1, int cy1) const {
    const int x0 = std::max(cx0 * kCell, m_bounds.x), y0 = std::max(cy0 * kCell, m_bounds.y);
    const int x1 = std::min(cx1 * kCell, m_bounds.x + m_bounds.width);
    const int y1 = std::min(cy1 * kCell, m_bounds.y + m_bounds.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

void StrokeCover::measure(std::span<const Vec2> stamps, const Box& box, Distance which) {
    const size_t n = stamps.size();
    const int cols = box.x1 - box.x0, rows = box.y1 - box.y0;
    const bool farthest = which == Distance::Farthest;
    std::vector<float>& colSq = farthest ? m_colFarSq : m_colNearSq;
    std::vector<float>& rowSq = farthest ? m_rowFarSq : m_rowNearSq;
    colSq.resize(static_cast<size_t>(cols) * n);
    rowSq.resize(static_cast<size_t>(rows) * n);
    // From the pixel centres at a cell's two ends (lo, hi) to a stamp at s: the nearest of them
    // (0 when s lies between) or the farthest, squared.
    auto along = [&](float lo, float hi, float s) {
        const float d = farthest ? std::max(std::abs(lo - s), std::abs(hi - s)) : std::max({lo - s, 0.0f, s - hi});
        return d * d;
    };
    for (int c = 0; c < cols; ++c) {
        const PixelRect r = cellRect(box.x0 + c, box.y0, box.x0 + c + 1, box.y0 + 1);
        const float lo = r.x + 0.5f - m_geometry.centreDx, hi = r.x + r.width - 0.5f - m_geometry.centreDx;
        for (size_t k = 0; k < n; ++k) colSq[c * n + k] = along(lo, hi, stamps[k].x);
    }
    for (int row = 0; row < rows; ++row) {
        const PixelRect r = cellRect(box.x0, box.y0 + row, box.x0 + 1, box.y0 + row + 1);
        const float lo = r.y + 0.5f - m_geometry.centreDy, hi = r.y + r.height - 0.5f - m_geometry.centreDy;
        for (size_t k = 0; k < n; ++k) rowSq[row * n + k] = along(lo, hi, stamps[k].y);
    }
}

void StrokeCover::markCleared(std::span<const Vec2> stamps, const Box& box) {
    measure(stamps, box, Distance::Farthest);
    const size_t n = stamps.size();
    const int cols = box.x1 - box.x0, rows = box.y1 - box.y0;
    const float limit = static_cast<float>(m_keptByDistance.size()) * kPixelStepSq;
    for (int row = 0; row < rows; ++row) {
        // The stamps near enough to the row to keep less than all of a cell's alpha. Each keeps
        // at least what it keeps at the row's own distance (the kept share never falls farther
        // away, and a sum of squares is never below one of them): where even that product is
        // not below kReckonedKeep, no cell of the row is cleared or reckoned.
        m_near.clear();
        double least = 1.0;
        for (size_t k = 0; k < n; ++k) {
            const float rowSq = m_rowFarSq[row * n + k];
            if (!(rowSq < limit)) continue;
            m_near.push_back(static_cast<uint32_t>(k));
            if (m_keptRises) least *= m_keptByDistance[static_cast<size_t>(rowSq / kPixelStepSq)];
        }
        if (m_near.empty() || (m_keptRises && !(least < kReckonedKeep))) continue;
        const size_t at = static_cast<size_t>(box.y0 + row - m_gridY) * m_gridW + (box.x0 - m_gridX);
        uint8_t* cleared = &m_clearedCells[at];
        uint8_t* left = &m_alphaLeft[at];
        for (int c = 0; c < cols; ++c) {
            if (cleared[c]) continue;
            // What the batch keeps of the alpha of the cell's pixel farthest from each stamp.
            double keep = 1.0;
            for (const uint32_t k : m_near) {
                const float distanceSq = m_colFarSq[c * n + k] + m_rowFarSq[row * n + k];
                if (!(distanceSq < limit)) continue;
                keep *= m_keptByDistance[static_cast<size_t>(distanceSq / kPixelStepSq)];
                if (keep < kClearedKeep) break;
            }
            // Cleared by this batch alone, or by it after the batches before it.
            if (keep < kClearedKeep)
                left[c] = 0;
            else if (keep < kReckonedKeep)
                left[c] = alphaAfter(left[c], keep);
            if (left[c] != 0) continue;
            cleared[c] = 1;
            noteCell(box.x0 - m_gridX + c, box.y0 + row - m_gridY);
        }
    }
}

PixelRect StrokeCover::markNeeded(std::span<const Vec2> stamps, const Box& box) {
    const int cols = box.x1 - box.x0, rows = box.y1 - box.y0;
    if (cols <= 0 || rows <= 0) return {};
    const bool bounded = m_minStretch > 0.0f;  // else every stamp may reach anywhere
    if (bounded) measure(stamps, box, Distance::Nearest);
    const size_t n = stamps.size();
    int x0 = cols, y0 = rows, x1 = 0, y1 = 0;  // the cells needed, end exclusive
    for (int y = 0; y < rows; ++y) {
        // The stamps that may reach the row: a cell is no nearer to a stamp than its row is.
        m_near.clear();
        for (size_t k = 0; bounded && k < n; ++k)
            if (m_rowNearSq[y * n + k] <= m_reachSq) m_near.push_back(static_cast<uint32_t>(k));
        if (bounded && m_near.empty()) continue;
        const size_t at = static_cast<size_t>(box.y0 + y - m_gridY) * m_gridW + (box.x0 - m_gridX);
        const uint8_t* cleared = &m_clearedCells[at];
        uint8_t* marked = &m_markedCells[at];
        for (int x = 0; x < cols; ++x) {
            if (cleared[x]) continue;
            bool reached = !bounded;
            for (size_t i = 0; i < m_near.size() && !reached; ++i) {
                const size_t k = m_near[i];
                reached = m_colNearSq[x * n + k] + m_rowNearSq[y * n + k] <= m_reachSq;
            }
            if (!reached) continue;
            marked[x] = 1;
            noteCell(box.x0 - m_gridX + x, box.y0 + y - m_gridY);
            x0 = std::min(x0, x);
            x1 = std::max(x1, x + 1);
            y0 = std::min(y0, y);
            y1 = y + 1;
        }
    }
    if (x1 <= x0) return {};
    return cellRect(box.x0 + x0, box.y0 + y0, box.x0 + x1, box.y0 + y1);
}

}  // namespace engine::gles
