#pragma once

#include "Engine/Math/Mathf.h"
#include "Engine/Math/Vector2.h"

namespace engine {

// 2D rectangle from (x, y) with width and height (y up unless a caller says otherwise).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(const Vector2& position, const Vector2& size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static const Rect zero;

    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    // These keep the opposite edge in place.
    void setXMin(float v) {
        width = xMax() - v;
        x = v;
    }
    void setYMin(float v) {
        height = yMax() - v;
        y = v;
    }
    void setXMax(float v) { width = v - x; }
    void setYMax(float v) { height = v - y; }

    constexpr Vector2 position() const { return {x, y}; }
    void setPosition(const Vector2& p) {
        x = p.x;
        y = p.y;
    }
    constexpr Vector2 size() const { return {width, height}; }
    void setSize(const Vector2& s) {
        width = s.x;
        height = s.y;
    }
    constexpr Vector2 center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    void setCenter(const Vector2& c) {
        x = c.x - width / 2.0f;
        y = c.y - height / 2.0f;
    }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }

    // Min edges inclusive, max edges exclusive. With allowInverse a negative width/height is accepted.
    constexpr bool Contains(const Vector2& p, bool allowInverse = false) const {
        Rect r = allowInverse ? Abs() : *this;
        return p.x >= r.xMin() && p.x < r.xMax() && p.y >= r.yMin() && p.y < r.yMax();
    }
    // True when the interiors overlap (touching edges do not count).
    constexpr bool Overlaps(const Rect& o, bool allowInverse = false) const {
        Rect a = allowInverse ? Abs() : *this;
        Rect b = allowInverse ? o.Abs() : o;
        return b.xMax() > a.xMin() && b.xMin() < a.xMax() && b.yMax() > a.yMin() && b.yMin() < a.yMax();
    }

    // Point at normalised coordinates (0..1, clamped) inside the rect.
    static constexpr Vector2 NormalizedToPoint(const Rect& r, const Vector2& n) {
        return {Mathf::Lerp(r.xMin(), r.xMax(), n.x), Mathf::Lerp(r.yMin(), r.yMax(), n.y)};
    }
    // Normalised coordinates (0..1, clamped) of a point.
    static constexpr Vector2 PointToNormalized(const Rect& r, const Vector2& p) {
        return {Mathf::InverseLerp(r.xMin(), r.xMax(), p.x), Mathf::InverseLerp(r.yMin(), r.yMax(), p.y)};
    }

    // Same rect with non-negative width and height.
    constexpr Rect Abs() const {
        return MinMaxRect(Mathf::Min(xMin(), xMax()), Mathf::Min(yMin(), yMax()), Mathf::Max(xMin(), xMax()),
                          Mathf::Max(yMin(), yMax()));
    }
};

// Exact comparison.
constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

inline const Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

}  // namespace engine
