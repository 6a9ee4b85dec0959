#include "engine/render_texture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/programmer_error.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/off_frame.h"
#include "engine/sprite.h"
#include "engine/trace.h"

namespace engine {

namespace {
std::vector<RenderTexture*>& live() {
    static std::vector<RenderTexture*> all;
    return all;
}
}  // namespace

RenderTexture::RenderTexture() {
    setAnchorPoint({0.5f, 0.5f});
    live().push_back(this);
}

RenderTexture::~RenderTexture() {
    ENGINE_EXPECT(!m_drawing, "a render texture is released between begin() and end()");
    if (m_drawing) end();  // the renderer must not go on drawing into a target that is gone
    std::erase(live(), this);
}

void RenderTexture::endOpenPasses() {
    for (RenderTexture* rt : live()) {
        ENGINE_EXPECT(!rt->m_drawing, "a frame is drawn while a render texture is between begin() and end()");
        if (!rt->m_drawing) continue;
        log("RenderTexture: begin() without end() before the frame; ended it");
        rt->end();
    }
}

std::vector<RenderTexture*> RenderTexture::liveRenderTextures() { return live(); }

std::shared_ptr<RenderTexture> RenderTexture::create(int width, int height) {
    auto rt = std::make_shared<RenderTexture>();
    rt->m_width = std::max(1, width);
    rt->m_height = std::max(1, height);
    rt->m_target = Director::instance().renderer().createRenderTarget(rt->m_width, rt->m_height);
    rt->setContentSize({static_cast<float>(rt->m_width), static_cast<float>(rt->m_height)});
    return rt;
}

void RenderTexture::begin() {
    ENGINE_EXPECT(!m_drawing, "a render texture begins again before its end()");
    if (!m_target || m_drawing) return;
    Director::instance().renderer().beginTarget(*m_target, std::nullopt);
    m_drawing = true;
    m_saved = Image{};  // the content changes: a copy would be stale
}

void RenderTexture::beginWithClear(Color4F colour) {
    ENGINE_EXPECT(!m_drawing, "a render texture begins again before its end()");
    if (!m_target || m_drawing) return;
    Director::instance().renderer().beginTarget(*m_target, colour);
    m_drawing = true;
    m_saved = Image{};
}

void RenderTexture::drawNode(Node& node) {
    if (!m_drawing) return;
    DrawContext ctx{Director::instance().renderer()};
    node.visit(ctx, Affine{});
}

void RenderTexture::setColorMask(ColorMask mask) {
    if (!m_drawing) return;
    m_mask = mask;
    Director::instance().renderer().setColorMask(mask);
}

void RenderTexture::end() {
    if (!m_drawing) return;
    Renderer& r = Director::instance().renderer();
    r.setColorMask({});
    m_mask = {};
    r.endTarget();
    m_drawing = false;
}

void RenderTexture::eraseAlongStroke(const Sprite& brush, std::span<const Vec2> positions) {
    if (!m_target || positions.empty() || !brush.isVisible()) return;
    Vertex shape[4];
    if (!brush.quadVertices(brush.nodeToParentTransform(), shape)) return;
    const Vec2 at = brush.position();
    for (Vertex& v : shape) {
        v.x -= at.x;
        v.y -= at.y;
    }
    const bool ownPass = !m_drawing;
    if (ownPass) begin();
    Director::instance().renderer().eraseAlpha(*brush.texture()->gpu(), shape, positions);
    if (ownPass) end();
}

Rect RenderTexture::stampReach(const Sprite& brush) const {
    const Rect picture{0.0f, 0.0f, static_cast<float>(m_width), static_cast<float>(m_height)};
    Vertex shape[4];
    if (!brush.quadVertices(brush.nodeToParentTransform(), shape)) return picture;
    const Vec2 at = brush.position();
    float left = 0.0f, right = 0.0f, below = 0.0f, above = 0.0f;  // the brush's extent around its position
    for (const Vertex& v : shape) {
        left = std::max(left, at.x - v.x);
        right = std::max(right, v.x - at.x);
        below = std::max(below, at.y - v.y);
        above = std::max(above, v.y - at.y);
    }
    // One unit more on every side, so that rounding in the brush's corners never drops a stamp
    // that touches the picture's edge.
    return {picture.x - right - 1.0f, picture.y - above - 1.0f, picture.width + left + right + 2.0f,
            picture.height + below + above + 2.0f};
}

void appendStampPositions(Vec2 from, Vec2 to, const Rect& reach, std::vector<Vec2>& out) {
    if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y)) return;
    // The part of the segment inside `reach`, as parameters tLow..tHigh of from + (to - from) × t,
    // found in double precision, where no difference of two floats overflows. Where an end
    // of that part lies on an edge of `reach`, that edge is kept: with far points t alone
    // cannot say where on the picture the stroke passes.
    const double fx = from.x, fy = from.y;
    const double dx = static_cast<double>(to.x) - fx, dy = static_cast<double>(to.y) - fy;
    struct End {
        double t;
        int axis;  // 0 x, 1 y: the edge the segment crosses there; -1 an end of the segment
        double edge;
    };
    End low{0.0, -1, 0.0}, high{1.0, -1, 0.0};
    auto clip = [&](int axis, double start, double delta, double lowEdge, double highEdge) {
        if (delta == 0.0) {
            if (start < lowEdge || start > highEdge) high.t = -1.0;
            return;
        }
        End a{(lowEdge - start) / delta, axis, lowEdge}, b{(highEdge - start) / delta, axis, highEdge};
        if (a.t > b.t) std::swap(a, b);
        if (a.t > low.t) low = a;
        if (b.t < high.t) high = b;
    };
    clip(0, fx, dx, reach.minX(), reach.maxX());
    clip(1, fy, dy, reach.minY(), reach.maxY());
    const double tLow = low.t, tHigh = high.t;
    if (!(tLow <= tHigh)) return;

    const float d = from.distance(to);
    if (!(d > 0.0f)) return;
    // Up to 2^24 units every count is exact as a float: the stamps are the very points of the
    // unclipped stroke, only those that cannot touch the picture are left out.
    constexpr float kExactUnits = 16777216.0f;
    if (d <= kExactUnits) {
        const Vec2 step = to - from;
        const auto first = static_cast<int64_t>(std::max(0.0, std::floor(tLow * d) - 2.0));
        const auto last =
            static_cast<int64_t>(std::min(std::ceil(static_cast<double>(d)) - 1.0, std::ceil(tHigh * d) + 2.0));
        for (int64_t i = first; i <= last && static_cast<float>(i) < d; ++i) {
            const Vec2 p = from + step * (static_cast<float>(i) / d);
            if (reach.containsPoint(p)) out.push_back(p);
        }
        return;
    }
    // Farther, floats cannot count units: one unit apart from where the segment enters `reach`
    // to where it leaves it, in double (both ends kept inside, whatever the rounding).
    auto inside = [&](const End& e) {
        double x = e.axis == 0 ? e.edge : fx + dx * e.t;
        double y = e.axis == 1 ? e.edge : fy + dy * e.t;
        if (e.axis < 0) {  // an end of the segment itself
            x = e.t == 0.0 ? fx : static_cast<double>(to.x);
            y = e.t == 0.0 ? fy : static_cast<double>(to.y);
        }
        return Vec2{static_cast<float>(std::clamp(x, double{reach.minX()}, double{reach.maxX()})),
                    static_cast<float>(std::clamp(y, double{reach.minY()}, double{reach.maxY()}))};
    };
    const Vec2 enter = inside(low), leave = inside(high);
    const double ex = enter.x, ey = enter.y;
    const double cx = static_cast<double>(leave.x) - ex, cy = static_cast<double>(leave.y) - ey;
    const double chord = std::hypot(cx, cy);
    for (int64_t k = 0; static_cast<double>(k) < chord; ++k) {
        const double t = static_cast<double>(k) / chord;
        out.push_back({static_cast<float>(ex + cx * t), static_cast<float>(ey + cy * t)});
    }
}

Image RenderTexture::readImage() {
    if (!m_target) return Image::blank(m_width, m_height);
    return Director::instance().renderer().readTarget(*m_target);
}

bool RenderTexture::saveToFile(const std::string& fileName) {
    const bool ok = savePng(readImage(), writablePath() + fileName);
    trace(TraceEvent{"file", {}}.with("path", fileName).with("ok", ok));
    return ok;
}

void RenderTexture::saveToFileOffFrame(const std::string& fileName, std::function<void(bool)> done) {
    auto image = std::make_shared<Image>(readImage());
    auto saved = std::make_shared<bool>(false);
    runOffFrame([image, path = writablePath() + fileName, saved] { *saved = savePng(*image, path); },
                [fileName, saved, done = std::move(done)] {
                    trace(TraceEvent{"file", {}}.with("path", fileName).with("ok", *saved));
                    if (done) done(*saved);
                });
}

namespace {
constexpr int kShownTile = 64;
}  // namespace

void RenderTexture::showOnly(std::span<const Rect> areas) {
    const int cols = (m_width + kShownTile - 1) / kShownTile, rows = (m_height + kShownTile - 1) / kShownTile;
    m_shownTiles.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), false);
    if (m_shownTiles.empty()) m_shownTiles.push_back(false);  // a picture of no pixels shows nothing
    for (const Rect& area : areas) showAlso(area);
}

void RenderTexture::showAlso(const Rect& area) {
    if (m_shownTiles.empty() || m_width <= 0 || m_height <= 0) return;
    if (!(area.width > 0) || !(area.height > 0) || !std::isfinite(area.x) || !std::isfinite(area.y) ||
        !std::isfinite(area.maxX()) || !std::isfinite(area.maxY()))
        return;
    const int cols = (m_width + kShownTile - 1) / kShownTile, rows = (m_height + kShownTile - 1) / kShownTile;
    if (area.maxX() <= 0 || area.maxY() <= 0 || area.x >= static_cast<float>(m_width) ||
        area.y >= static_cast<float>(m_height))
        return;
    // The tiles of the pixels the area reaches into: from the one holding its low edge to the
    // one holding its high edge (an edge on a tile's border does not reach into the next tile).
    const auto first = [](float v, int count) {
        return std::clamp(static_cast<int>(std::floor(v / kShownTile)), 0, count - 1);
    };
    const auto last = [](float v, int count) {
        return std::clamp(static_cast<int>(std::ceil(v / kShownTile)) - 1, 0, count - 1);
    };
    const int c0 = first(area.x, cols), c1 = std::max(c0, last(area.maxX(), cols));
    const int r0 = first(area.y, rows), r1 = std::max(r0, last(area.maxY(), rows));
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) m_shownTiles[static_cast<size_t>(r * cols + c)] = true;
}

void RenderTexture::showAll() { m_shownTiles.clear(); }

void RenderTexture::draw(DrawContext& ctx, const Affine& t) {
    if (!m_target) return;
    GpuTexture& tex = m_target->texture();
    const float w = static_cast<float>(m_width), h = static_cast<float>(m_height);
    float vTop = 0.0f, vBottom = 1.0f;
    if (tex.flippedY()) std::swap(vTop, vBottom);
    const uint8_t a = opacity();
    if (m_shownTiles.empty()) {
        const Vec2 bl = t.apply({0, 0}), br = t.apply({w, 0}), tl = t.apply({0, h}), tr = t.apply({w, h});
        const Vertex quad[4] = {
            {bl.x, bl.y, 0.0f, vBottom, 255, 255, 255, a},
            {br.x, br.y, 1.0f, vBottom, 255, 255, 255, a},
            {tl.x, tl.y, 0.0f, vTop, 255, 255, 255, a},
            {tr.x, tr.y, 1.0f, vTop, 255, 255, 255, a},
        };
        ctx.renderer.drawQuads(&tex, quad, m_blend);
        return;
    }
    // One quad a tile, in the same order every frame; a hidden tile is a quad of no area far
    // outside any window, which draws nothing and damages nothing.
    const int cols = (m_width + kShownTile - 1) / kShownTile, rows = (m_height + kShownTile - 1) / kShownTile;
    const auto corner = [&](float x, float y) {
        const Vec2 p = t.apply({x, y});
        return Vertex{p.x, p.y, x / w, vBottom + (vTop - vBottom) * (y / h), 255, 255, 255, a};
    };
    constexpr Vertex kNowhere{-1e7f, -1e7f, 0.0f, 0.0f, 255, 255, 255, 0};
    m_tileQuads.clear();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (!m_shownTiles[static_cast<size_t>(r * cols + c)]) {
                m_tileQuads.insert(m_tileQuads.end(), 4, kNowhere);
                continue;
            }
            const float x0 = static_cast<float>(c * kShownTile), y0 = static_cast<float>(r * kShownTile);
            const float x1 = std::min(x0 + kShownTile, w), y1 = std::min(y0 + kShownTile, h);
            m_tileQuads.insert(m_tileQuads.end(), {corner(x0, y0), corner(x1, y0), corner(x0, y1), corner(x1, y1)});
        }
    }
    ctx.renderer.drawQuads(&tex, m_tileQuads, m_blend);
}

void RenderTexture::saveContent() {
    if (m_target) m_saved = readImage();
}

void RenderTexture::recreate() {
    Renderer& r = Director::instance().renderer();
    m_target = r.createRenderTarget(m_width, m_height);
    if (m_saved.empty() || !m_target) return;
    // Put the saved picture back: draw it into the fresh target, replacing what is there.
    auto tex = r.createTexture(m_saved);
    r.beginTarget(*m_target, Color4F{0, 0, 0, 0});
    r.setProjection(static_cast<float>(m_width), static_cast<float>(m_height));
    const float w = static_cast<float>(m_width), h = static_cast<float>(m_height);
    const Vertex quad[4] = {{0, 0, 0, 1}, {w, 0, 1, 1}, {0, h, 0, 0}, {w, h, 1, 0}};
    r.drawQuads(tex.get(), quad, BlendFunc{BlendFactor::One, BlendFactor::Zero});
    r.endTarget();
    m_saved = Image{};
}

}  // namespace engine
