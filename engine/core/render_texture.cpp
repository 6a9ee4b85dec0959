#include "engine/render_texture.h"

#include <algorithm>
#include <cmath>

#include "core/programmer_error.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/log.h"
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

void appendStampPositions(Vec2 from, Vec2 to, std::vector<Vec2>& out) {
    const float d = from.distance(to);
    if (!(d > 0.0f) || !std::isfinite(d)) return;
    const Vec2 step = to - from;
    for (int i = 0; static_cast<float>(i) < d; ++i) out.push_back(from + step * (static_cast<float>(i) / d));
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

void RenderTexture::draw(DrawContext& ctx, const Affine& t) {
    if (!m_target) return;
    GpuTexture& tex = m_target->texture();
    const float w = static_cast<float>(m_width), h = static_cast<float>(m_height);
    float vTop = 0.0f, vBottom = 1.0f;
    if (tex.flippedY()) std::swap(vTop, vBottom);
    const Vec2 bl = t.apply({0, 0}), br = t.apply({w, 0}), tl = t.apply({0, h}), tr = t.apply({w, h});
    const uint8_t a = opacity();
    const Vertex quad[4] = {
        {bl.x, bl.y, 0.0f, vBottom, 255, 255, 255, a},
        {br.x, br.y, 1.0f, vBottom, 255, 255, 255, a},
        {tl.x, tl.y, 0.0f, vTop, 255, 255, 255, a},
        {tr.x, tr.y, 1.0f, vTop, 255, 255, 255, a},
    };
    ctx.renderer.drawQuads(&tex, quad, m_blend);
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
