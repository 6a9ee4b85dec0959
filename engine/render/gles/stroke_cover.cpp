#include "render/gles/stroke_cover.h"

#include <algorithm>
#include <atomic>
#include <cmath>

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

std::atomic<bool> g_enabled{true};

// Adds a run of cells to rects, as the growth upwards of a run among rects[from, to) that lies
// directly below it with the same sides, or as a rectangle of its own.
void addRun(std::vector<PixelRect>& rects, size_t from, size_t to, const PixelRect& r) {
    for (size_t i = from; i < to; ++i) {
        PixelRect& below = rects[i];
        if (below.x == r.x && below.width == r.width && below.y + below.height == r.y) {
            below.height += r.height;
            return;
        }
    }
    rects.push_back(r);
}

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
    m_rects.clear();
    m_firstRect.clear();
    m_cleared.clear();
    const size_t batches = perBatch == 0 ? 0 : (stampsPx.size() + perBatch - 1) / perBatch;
    m_firstRect.assign(batches + 1, 0);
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

    auto batch = [&](size_t b) {
        return stampsPx.subspan(b * perBatch, std::min(perBatch, stampsPx.size() - b * perBatch));
    };
    for (size_t b = 0; b < batches; ++b) {
        const auto stamps = batch(b);
        const Box box = batchBox(stamps);
        for (int cy = box.y0; cy < box.y1; ++cy)
            for (int cx = box.x0; cx < box.x1; ++cx) {
                uint8_t& cleared = m_clearedCells[static_cast<size_t>(cy - m_gridY) * m_gridW + (cx - m_gridX)];
                if (!cleared && clears(stamps, cx, cy)) cleared = 1;
            }
    }
    for (size_t b = 0; b < batches; ++b) {
        const auto stamps = batch(b);
        addBatchRects(stamps, batchBox(stamps));
        m_firstRect[b + 1] = m_rects.size();
    }

    // The cleared cells, a run of a row of cells at a time, runs of the row below that match
    // grown upwards.
    for (int gy = 0; gy < m_gridH; ++gy) {
        const size_t rowStart = m_cleared.size();
        for (int gx = 0; gx < m_gridW;) {
            if (!m_clearedCells[static_cast<size_t>(gy) * m_gridW + gx]) {
                ++gx;
                continue;
            }
            int end = gx;
            while (end < m_gridW && m_clearedCells[static_cast<size_t>(gy) * m_gridW + end]) ++end;
            addRun(m_cleared, 0, rowStart, cellRect(m_gridX + gx, m_gridY + gy, m_gridX + end, m_gridY + gy + 1));
            gx = end;
        }
    }
}

std::span<const PixelRect> StrokeCover::batchRects(size_t b) const {
    if (b + 1 >= m_firstRect.size()) return {};
    return std::span<const PixelRect>(m_rects).subspan(m_firstRect[b], m_firstRect[b + 1] - m_firstRect[b]);
}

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

bool StrokeCover::reaches(std::span<const Vec2> stamps, int cx, int cy) const {
    if (!(m_minStretch > 0.0f)) return true;
    const PixelRect r = cellRect(cx, cy, cx + 1, cy + 1);
    // The cell's pixel centres, relative to where a stamp at (0, 0) puts the brush's centre.
    const float px0 = r.x + 0.5f - m_geometry.centreDx, px1 = r.x + r.width - 0.5f - m_geometry.centreDx;
    const float py0 = r.y + 0.5f - m_geometry.centreDy, py1 = r.y + r.height - 0.5f - m_geometry.centreDy;
    for (const Vec2 p : stamps) {
        const float dx = std::max({px0 - p.x, 0.0f, p.x - px1}), dy = std::max({py0 - p.y, 0.0f, p.y - py1});
        if (dx * dx + dy * dy <= m_reachSq) return true;
    }
    return false;
}

bool StrokeCover::clears(std::span<const Vec2> stamps, int cx, int cy) const {
    if (!(m_minStretch > 0.0f)) return false;
    if (m_keptByDistance.empty()) return false;
    const PixelRect r = cellRect(cx, cy, cx + 1, cy + 1);
    const float px0 = r.x + 0.5f - m_geometry.centreDx, px1 = r.x + r.width - 0.5f - m_geometry.centreDx;
    const float py0 = r.y + 0.5f - m_geometry.centreDy, py1 = r.y + r.height - 0.5f - m_geometry.centreDy;
    const float limit = static_cast<float>(m_keptByDistance.size()) * kPixelStepSq;
    double keep = 1.0;
    for (const Vec2 p : stamps) {
        // The cell's pixel farthest from the stamp's centre.
        const float dx = std::max(std::abs(px0 - p.x), std::abs(px1 - p.x));
        const float dy = std::max(std::abs(py0 - p.y), std::abs(py1 - p.y));
        const float distanceSq = dx * dx + dy * dy;
        if (!(distanceSq < limit)) continue;
        keep *= m_keptByDistance[static_cast<size_t>(distanceSq / kPixelStepSq)];
        if (keep < kClearedKeep) return true;
    }
    return false;
}

void StrokeCover::addBatchRects(std::span<const Vec2> stamps, const Box& box) {
    const int cols = box.x1 - box.x0, rows = box.y1 - box.y0;
    if (cols <= 0 || rows <= 0) return;
    m_needed.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), 0);
    bool any = false;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            const int cx = box.x0 + x, cy = box.y0 + y;
            if (m_clearedCells[static_cast<size_t>(cy - m_gridY) * m_gridW + (cx - m_gridX)]) continue;
            if (!reaches(stamps, cx, cy)) continue;
            m_needed[static_cast<size_t>(y) * cols + x] = 1;
            any = true;
        }
    if (!any) return;
    // Bands of rows of cells, each a run of the columns any of its rows needs; a band's run
    // that matches one of the band below grows it. Taller bands until few enough.
    const size_t first = m_rects.size();
    for (int band = 1;; band *= 2) {
        m_rects.resize(first);
        for (int y0 = 0; y0 < rows; y0 += band) {
            const int y1 = std::min(rows, y0 + band);
            const size_t bandStart = m_rects.size();
            for (int x = 0; x < cols;) {
                auto needed = [&](int col) {
                    for (int y = y0; y < y1; ++y)
                        if (m_needed[static_cast<size_t>(y) * cols + col]) return true;
                    return false;
                };
                if (!needed(x)) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end < cols && needed(end)) ++end;
                addRun(m_rects, first, bandStart, cellRect(box.x0 + x, box.y0 + y0, box.x0 + end, box.y0 + y1));
                x = end;
            }
        }
        if (m_rects.size() - first <= kMaxRectsPerBatch || band >= rows) break;
    }
}

}  // namespace engine::gles
