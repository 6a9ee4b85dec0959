// Small value types shared by every engine service: points, sizes, rectangles,
// colours, blend factors and 2D affine transforms.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    // Distance to another point.
    float distance(Vec2 o) const { return std::hypot(x - o.x, y - o.y); }
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;
    constexpr bool operator==(const Size&) const = default;
};

// An axis-aligned rectangle: origin is its lower left corner, y grows upwards.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr float minX() const { return x; }
    constexpr float maxX() const { return x + width; }
    constexpr float minY() const { return y; }
    constexpr float maxY() const { return y + height; }
    // True when the point lies inside or on the edge (a rectangle of no area still contains its corner).
    constexpr bool containsPoint(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // True when the two rectangles overlap or touch.
    constexpr bool intersects(const Rect& o) const {
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};

struct Color4F {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    constexpr bool operator==(const Color4F&) const = default;
};

// Blend factors with the values OpenGL gives them, so a backend can pass them straight through.
enum class BlendFactor : uint32_t {
    Zero = 0,
    One = 1,
    SrcColor = 0x0300,
    OneMinusSrcColor = 0x0301,
    SrcAlpha = 0x0302,
    OneMinusSrcAlpha = 0x0303,
    DstAlpha = 0x0304,
    OneMinusDstAlpha = 0x0305,
    DstColor = 0x0306,
    OneMinusDstColor = 0x0307,
};

// Source and destination factors of a draw. The default is ordinary "over" blending of
// pictures with straight (not premultiplied) alpha.
struct BlendFunc {
    BlendFactor src = BlendFactor::SrcAlpha;
    BlendFactor dst = BlendFactor::OneMinusSrcAlpha;
    constexpr bool operator==(const BlendFunc&) const = default;
};

// Which colour channels a draw may write.
struct ColorMask {
    bool r = true, g = true, b = true, a = true;
    constexpr bool operator==(const ColorMask&) const = default;
};

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The transform that applies `inner` first and then this one.
    constexpr Affine operator*(const Affine& inner) const {
        return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,        a * inner.c + c * inner.d,
                b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    // The inverse transform; the identity when this one cannot be inverted.
    Affine inverted() const {
        const float det = a * d - b * c;
        if (det == 0.0f || !std::isfinite(det)) return {};
        const float id = 1.0f / det;
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    // The upright box around the given rectangle after this transform.
    Rect applyToRect(const Rect& r) const;
};

}  // namespace engine
