/*
 * Arithmetic on four floats in which w is treated exactly like the other three components.
 * Lengths, dot products, angles, interpolation and comparison therefore all include w, and a
 * caller who wants a purely spatial result must convert to Vector3 first. Vector3 converts
 * implicitly with w = 0, so it can be mixed into the free operators, while the conversions back
 * must be written out. As in the smaller vectors, magnitude builds on sqrMagnitude, and
 * normalized, Distance and MoveTowards build on magnitude.
 */
#pragma once

#include <cmath>
#include <stdexcept>

#include "Engine/Math/Mathf.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"

namespace engine {

// Four-component vector (homogeneous points, matrix rows/columns, shader values).
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_ = 0.0f, float w_ = 0.0f) : x(x_), y(y_), z(z_), w(w_) {}
    // From a Vector3; w defaults to 0 (a direction); pass 1 for a point.
    constexpr Vector4(const Vector3& v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}
    // z and w keep their member defaults of 0.
    explicit constexpr Vector4(const Vector2& v) : x(v.x), y(v.y) {}
    // Drops w.
    explicit constexpr operator Vector3() const { return {x, y, z}; }
    // Drops z and w as they are, with no division by w. Being explicit, it cannot lose components
    // unnoticed in an assignment or call.
    explicit constexpr operator Vector2() const { return {x, y}; }

    static const Vector4 zero;
    static const Vector4 one;
    static const Vector4 positiveInfinity;
    static const Vector4 negativeInfinity;

    // Indices 0 to 3 follow the order x, y, z, w, and the reference allows writing; other values
    // throw.
    float& operator[](int i) {
        switch (i) {
            case 0:
                return x;
            case 1:
                return y;
            case 2:
                return z;
            case 3:
                return w;
            default:
                throw std::out_of_range("Invalid Vector4 index");
        }
    }
    float operator[](int i) const { return const_cast<Vector4&>(*this)[i]; }

    // Counts w as well: the point (3, 4, 0, 1) gives 26, not 25.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Scales w along with the rest, so a point does not keep w = 1: (1, 1, 1, 1) has length 2 and
    // becomes 0.5 in each component. A length of 1e-5 or less gives the zero vector.
    Vector4 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector4(x / m, y / m, z / m, w / m) : Vector4();
    }
    void Normalize() { *this = normalized(); }

    constexpr Vector4& operator+=(const Vector4& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr Vector4& operator-=(const Vector4& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    constexpr Vector4& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    // s must stay a by-value parameter: v /= v.w then divides every component by the original w,
    // even though w itself is overwritten last. A zero s is not intercepted.
    constexpr Vector4& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }

    // With a plane stored as normal and offset, and a point with w = 1, this evaluates the plane
    // equation: (0, 1, 0, -2) and (5, 3, 0, 1) give 3 - 2 = 1.
    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b) {
        return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w).magnitude();
    }
    // w is blended too, so two points with w = 1 give a point with w = 1.
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
        Vector4 d(target.x - current.x, target.y - current.y, target.z - current.z, target.w - current.w);
        float dist = d.magnitude();
        // Ends exactly on target once it is within reach. The zero test guards the division when
        // the step is negative and both vectors coincide. From all zeros to (2, 2, 2, 2) with step
        // 1, dist is 4, f is 0.25 and each component becomes 0.5.
        if (dist <= maxDistanceDelta || dist == 0.0f) return target;
        float f = maxDistanceDelta / dist;
        return {current.x + d.x * f, current.y + d.y * f, current.z + d.z * f, current.w + d.w * f};
    }
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
    // The componentwise product has only this named form, as no operator* takes two Vector4.
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static Vector4 ClampMagnitude(const Vector4& v, float maxLength) {
        float sq = v.sqrMagnitude();
        // Also catches the zero vector, so sq is positive where it is used as a divisor.
        if (sq <= maxLength * maxLength) return v;
        float f = maxLength / std::sqrt(sq);
        return {v.x * f, v.y * f, v.z * f, v.w * f};
    }
    // Measured in four dimensions: (1, 0, 0, 0) and (1, 0, 0, 1) are 45 degrees apart although
    // their x, y and z agree.
    static float Angle(const Vector4& from, const Vector4& to) {
        float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        return Mathf::AcosExact(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // normal must have unit length over all four components. If its w is 0, the w of direction
    // passes through unchanged.
    static constexpr Vector4 Reflect(const Vector4& direction, const Vector4& normal) {
        float f = -2.0f * Dot(normal, direction);
        return {f * normal.x + direction.x, f * normal.y + direction.y, f * normal.z + direction.z,
                f * normal.w + direction.w};
    }
};

// Adding a Vector3 leaves w alone, so a point moved by a direction stays a point: (1, 2, 3, 1)
// plus (1, 0, 0) is (2, 2, 3, 1).
constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
// Two points with w = 1 give w = 0, the direction between them.
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(const Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vector4 operator*(const Vector4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr Vector4 operator*(float s, const Vector4& a) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr Vector4 operator/(const Vector4& a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
// Approximate, within a distance of 1e-5, and w takes part: (1, 2, 3, 0) differs from (1, 2, 3,
// 1).
constexpr bool operator==(const Vector4& a, const Vector4& b) { return (a - b).sqrMagnitude() < 1e-10f; }
constexpr bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }

// w is 0 here, so this is not the origin as a point, which needs w = 1.
inline const Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline const Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};
inline const Vector4 Vector4::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity,
                                               Mathf::Infinity};
inline const Vector4 Vector4::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                               Mathf::NegativeInfinity, Mathf::NegativeInfinity};

}  // namespace engine
