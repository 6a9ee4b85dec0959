// A node that shows a picture, or a rectangle of one.
#pragma once

#include <string>

#include "engine/node.h"
#include "engine/texture.h"

namespace engine {

class Sprite : public Node {
public:
    Sprite();
    // A sprite showing the whole picture of that name, through the texture cache. A missing or
    // unreadable picture gives an empty sprite of size zero (one log line, never a failure).
    static std::shared_ptr<Sprite> create(const std::string& pictureName);
    static std::shared_ptr<Sprite> createWithTexture(TexturePtr texture);

    std::string_view typeName() const override { return "Sprite"; }

    // Shows another picture, taken from the texture cache. Position, anchor, rotation, scale
    // and the displayed rectangle stay as they are (an empty sprite takes the new picture's size).
    void setPicture(const std::string& pictureName);
    void setTexture(TexturePtr texture);
    // Shows a whole picture and takes its size as the displayed rectangle (frame animations).
    void setDisplayFrame(TexturePtr texture);
    const TexturePtr& texture() const { return m_texture; }
    // The file name of the picture shown, or "" for an empty sprite.
    const std::string& pictureName() const;

    // The part of the picture shown, in pixels from the picture's top left.
    Rect textureRect() const { return m_rect; }
    void setTextureRect(Rect r);

    BlendFunc blendFunc() const { return m_blend; }
    void setBlendFunc(BlendFunc b) { m_blend = b; }
    bool flipX() const { return m_flipX; }
    bool flipY() const { return m_flipY; }
    void setFlipX(bool f) { m_flipX = f; }
    void setFlipY(bool f) { m_flipY = f; }
    Color3B color() const { return m_color; }
    void setColor(Color3B c) { m_color = c; }

    void draw(DrawContext& ctx, const Affine& transform) override;
    // The four corners draw() would hand the backend with this transform (bottom-left,
    // bottom-right, top-left, top-right). False when the sprite shows nothing (no picture, an
    // empty rectangle, no backend texture).
    bool quadVertices(const Affine& transform, Vertex (&out)[4]) const;

private:
    TexturePtr m_texture;
    Rect m_rect;
    BlendFunc m_blend;
    bool m_flipX = false;
    bool m_flipY = false;
    Color3B m_color;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
