/*
 * Draws a rectangle of a texture as one tinted quad. Pictures come from the director's texture
 * cache, and the chosen rectangle, in texture pixels, also sets the content size. The corners are
 * worked out again on each draw from the transform passed in, and a sprite with no texture, an
 * empty rectangle or no GPU picture draws nothing.
 */
#include "engine/sprite.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/renderer.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

std::shared_ptr<Sprite> Sprite::create(const std::string& pictureName) {
    return createWithTexture(Director::instance().textureCache().addImage(pictureName));
}

std::shared_ptr<Sprite> Sprite::createWithTexture(TexturePtr texture) {
    auto s = std::make_shared<Sprite>();
    s->setDisplayFrame(std::move(texture));
    return s;
}

const std::string& Sprite::pictureName() const {
    static const std::string none;
    return m_texture ? m_texture->name() : none;
}

void Sprite::setPicture(const std::string& pictureName) {
    setTexture(Director::instance().textureCache().addImage(pictureName));
}

void Sprite::setTexture(TexturePtr texture) {
    // Looked at before the swap: a sprite that already has a rectangle keeps it and its size, even
    // if the new texture has other dimensions. Only an empty one takes the whole picture.
    const bool wasEmpty = m_rect.width <= 0.0f || m_rect.height <= 0.0f;
    m_texture = std::move(texture);
    if (wasEmpty && m_texture) setDisplayFrame(m_texture);
}

void Sprite::setDisplayFrame(TexturePtr texture) {
    m_texture = std::move(texture);
    const Size s = m_texture ? m_texture->size() : Size{};
    setTextureRect({0, 0, s.width, s.height});
}

void Sprite::setTextureRect(Rect r) {
    m_rect = r;
    setContentSize({r.width, r.height});
}

bool Sprite::quadVertices(const Affine& t, Vertex (&out)[4]) const {
    if (!m_texture || m_rect.width <= 0.0f || m_rect.height <= 0.0f) return false;
    const GpuTexture* gpu = m_texture->gpu();
    if (!gpu) return false;
    const float tw = static_cast<float>(std::max(1, m_texture->width()));
    const float th = static_cast<float>(std::max(1, m_texture->height()));
    float u0 = m_rect.x / tw, u1 = (m_rect.x + m_rect.width) / tw;
    float vTop = m_rect.y / th, vBottom = (m_rect.y + m_rect.height) / th;
    if (gpu->flippedY()) {  // v = 0 is the bottom row of such a picture
        // In a picture 100 high, a rectangle at y 20 and 30 high has v from 0.2 to 0.5, which
        // becomes 0.8 to 0.5.
        vTop = 1.0f - vTop;
        vBottom = 1.0f - vBottom;
    }
    if (m_flipX) std::swap(u0, u1);
    if (m_flipY) std::swap(vTop, vBottom);
    const float w = m_rect.width, h = m_rect.height;
    const Vec2 bl = t.apply({0, 0}), br = t.apply({w, 0}), tl = t.apply({0, h}), tr = t.apply({w, h});
    const uint8_t a = opacity();
    // Local y = 0 is the bottom edge, so the first two corners take vBottom.
    out[0] = {bl.x, bl.y, u0, vBottom, m_color.r, m_color.g, m_color.b, a};
    out[1] = {br.x, br.y, u1, vBottom, m_color.r, m_color.g, m_color.b, a};
    out[2] = {tl.x, tl.y, u0, vTop, m_color.r, m_color.g, m_color.b, a};
    out[3] = {tr.x, tr.y, u1, vTop, m_color.r, m_color.g, m_color.b, a};
    return true;
}

void Sprite::draw(DrawContext& ctx, const Affine& t) {
    Vertex quad[4];
    if (quadVertices(t, quad)) ctx.renderer.drawQuads(m_texture->gpu(), quad, m_blend);
}

}  // namespace engine
