#pragma once

#include <cmath>
#include <stdexcept>

#include "Engine/Math/Mathf.h"

namespace engine {

// A declaration is enough here, because Vector2 only takes a Vector3 by reference until the
// constructor body is defined.
struct Vector3;

// 2D vector (x right, y up). Equality is approximate (distance below 1e-5).
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    // Not explicit, so the braced returns in this header can build a Vector2.
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    // Drops z (defined in Vector3.h).
    explicit constexpr Vector2(const Vector3& v);

    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;
    static const Vector2 positiveInfinity;
    static const Vector2 negativeInfinity;

    // Returns a reference, so v[1] = 2 writes y. An index other than 0 or 1 throws instead of
    // reading past the members.
    float& operator[](int i) {
        if (i == 0) return x;
        if (i == 1) return y;
        throw std::out_of_range("Invalid Vector2 index");
    }
    // Reuses the checks of the mutable overload. The cast is used only for reading, and the result
    // is a copy, so a const vector cannot be changed through it.
    float operator[](int i) const { return const_cast<Vector2&>(*this)[i]; }

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector in the same direction; zero when too short to have one.
    Vector2 normalized() const {
        // The length test keeps the division away from zero. (3, 4) has length 5 and gives (0.6,
        // 0.8).
        float m = magnitude();
        return m > 1e-5f ? Vector2(x / m, y / m) : Vector2();
    }
    void Normalize() { *this = normalized(); }
    void Set(float x_, float y_) {
        x = x_;
        y = y_;
    }

    constexpr Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // s is a copy, so v /= v.x still divides y by the old x. A zero s is not intercepted.
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }
    constexpr Vector2& operator*=(const Vector2& o) {
        x *= o.x;
        y *= o.y;
        return *this;
    }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) {
        // Built by component because the free operator- is declared only after the struct.
        return Vector2(a.x - b.x, a.y - b.y).magnitude();
    }
    // t outside 0..1 extrapolates: from (0, 0) to (10, 0), t = 1.5 gives (15, 0).
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
        Vector2 d(target.x - current.x, target.y - current.y);
        float dist = d.magnitude();
        // Returning target here prevents overshoot and lets repeated calls arrive exactly. The
        // zero test matters for a negative step, which moves away from target and would otherwise
        // divide by zero when both points coincide. From (0, 0) to (3, 4) with step 2, dist is 5
        // and the result is (1.2, 1.6).
        if (dist <= maxDistanceDelta || dist == 0.0f) return target;
        return {current.x + d.x / dist * maxDistanceDelta, current.y + d.y / dist * maxDistanceDelta};
    }
    // Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
        float sq = v.sqrMagnitude();
        // Comparing squares saves the root for vectors already short enough. A zero vector leaves
        // here too, so the division below never sees sq = 0. (3, 4) limited to 2.5 gets f = 0.5
        // and becomes (1.5, 2).
        if (sq <= maxLength * maxLength) return v;
        float f = maxLength / std::sqrt(sq);
        return {v.x * f, v.y * f};
    }
    // Unsigned angle in degrees, 0..180; 0 when either vector is about zero.
    static float Angle(const Vector2& from, const Vector2& to) {
        float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // Rounding can push the ratio just past 1 for parallel vectors, outside the domain of the
        // arc cosine, hence the clamp.
        return Mathf::AcosExact(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Angle in degrees, positive counter-clockwise (from +x towards +y), in [-180, 180].
    static float SignedAngle(const Vector2& from, const Vector2& to) {
        // The factor is the z part of the cross product: from (1, 0) to (0, 1) it is 1, so the
        // angle is +90.
        return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
    }
    // Reflects direction off the surface with the given normal (normal must be unit length).
    static constexpr Vector2 Reflect(const Vector2& direction, const Vector2& normal) {
        // The normal enters twice, so flipping its sign changes nothing. (1, -1) on normal (0, 1)
        // gives f = 2 and the result (1, 1).
        float f = -2.0f * Dot(normal, direction);
        return {f * normal.x + direction.x, f * normal.y + direction.y};
    }
    // The vector turned 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                              float smoothTime, float deltaTime, float maxSpeed = Mathf::Infinity);
};

constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(const Vector2& a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(const Vector2& a, float s) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator*(float s, const Vector2& a) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator/(const Vector2& a, float s) { return {a.x / s, a.y / s}; }
// Componentwise.
constexpr Vector2 operator*(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
constexpr Vector2 operator/(const Vector2& a, const Vector2& b) { return {a.x / b.x, a.y / b.y}; }
// Compares squared distance with 1e-5 squared. Such equality is not transitive: a may equal b and
// b equal c while a differs from c.
constexpr bool operator==(const Vector2& a, const Vector2& b) { return (a - b).sqrMagnitude() < 1e-10f; }
constexpr bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

// Defined outside the struct because Vector2 is still incomplete inside it; inline allows the
// definition in every source file that includes this header.
inline const Vector2 Vector2::zero{0.0f, 0.0f};
inline const Vector2 Vector2::one{1.0f, 1.0f};
inline const Vector2 Vector2::up{0.0f, 1.0f};
inline const Vector2 Vector2::down{0.0f, -1.0f};
inline const Vector2 Vector2::left{-1.0f, 0.0f};
inline const Vector2 Vector2::right{1.0f, 0.0f};
inline const Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline const Vector2 Vector2::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity};

}  // namespace engine

// The Vector3 conversion lives there; include it so either header gives both.
#include "Engine/Math/Vector3.h"
