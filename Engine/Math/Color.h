/*
 * Defines a float colour for arithmetic and a byte colour for compact storage, with implicit
 * conversions between the two. Float arithmetic never clamps, so HDR values and negative
 * differences survive until a value passes through Color32 or an explicitly clamping function.
 * Byte interpolation is routed through the float type and comes back through ToByte, which does
 * the clamping and rounding. Equality differs: float colours match within a tolerance, byte
 * colours only exactly.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "Engine/Math/Mathf.h"
#include "Engine/Math/Vector4.h"

namespace engine {

// RGBA colour, components normally 0..1 (values above 1 are allowed for HDR).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // A default Color is opaque black, whereas a default Color32 has alpha 0.
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    explicit constexpr Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    explicit constexpr operator Vector4() const { return {r, g, b, a}; }

    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color white;
    static const Color black;
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;
    static const Color clear;

    // Index order is r, g, b, a. The reference allows writing a channel in place; an index outside
    // 0..3 throws.
    float& operator[](int i) {
        switch (i) {
            case 0:
                return r;
            case 1:
                return g;
            case 2:
                return b;
            case 3:
                return a;
            default:
                throw std::out_of_range("Invalid Color index");
        }
    }
    // The cast only reuses the switch above: the channel is read and returned by value, so a const
    // object is never written.
    float operator[](int i) const { return const_cast<Color&>(*this)[i]; }

    // Perceived brightness (Rec. 601 weights).
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    // Alpha is ignored. A result above 1 shows that the colour is outside the normal range.
    constexpr float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }
    // sRGB <-> linear conversions of r, g, b (alpha unchanged).
    Color linear() const;
    Color gamma() const;

    // Extrapolates when t is outside 0..1: going from 0.2 to 0.6 with t = 2 gives 1.0. Alpha is
    // interpolated like the other channels.
    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color Lerp(const Color& x, const Color& y, float t) {
        return LerpUnclamped(x, y, Mathf::Clamp01(t));
    }
    // Hue, saturation and value all 0..1. With hdr, values above 1 scale the result.
    static Color HSVToRGB(float h, float s, float v, bool hdr = true);
    // Greys have no hue, so h and s come out as 0 for them. Alpha is not reported, and v is the
    // largest channel, which may exceed 1.
    static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);

    constexpr Color& operator+=(const Color& o) {
        r += o.r;
        g += o.g;
        b += o.b;
        a += o.a;
        return *this;
    }
    constexpr Color& operator-=(const Color& o) {
        r -= o.r;
        g -= o.g;
        b -= o.b;
        a -= o.a;
        return *this;
    }
    constexpr Color& operator*=(const Color& o) {
        r *= o.r;
        g *= o.g;
        b *= o.b;
        a *= o.a;
        return *this;
    }
    // Alpha is scaled too, so dimming a colour by 0.5 also halves its opacity. Restore a
    // afterwards if only the brightness should change.
    constexpr Color& operator*=(float s) {
        r *= s;
        g *= s;
        b *= s;
        a *= s;
        return *this;
    }
    constexpr Color& operator/=(float s) {
        r /= s;
        g /= s;
        b /= s;
        a /= s;
        return *this;
    }
};

constexpr Color operator+(const Color& x, const Color& y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
constexpr Color operator-(const Color& x, const Color& y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
constexpr Color operator*(const Color& x, const Color& y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
constexpr Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
constexpr Color operator*(float s, const Color& x) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
constexpr Color operator/(const Color& x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
// Approximate, like Vector4.
constexpr bool operator==(const Color& x, const Color& y) {
    // The squared difference is compared, so channels may differ by about 1e-5 in total distance.
    // Such equality is not transitive, which makes it unsuitable as a basis for hashing or
    // ordering.
    return Vector4(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a).sqrMagnitude() < 1e-10f;
}
constexpr bool operator!=(const Color& x, const Color& y) { return !(x == y); }

// The constants are defined here because Color is still incomplete inside its own body. Being
// inline, they can sit in a header included by many source files.
inline const Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline const Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline const Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline const Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline const Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline const Color Color::yellow{1.0f, 1.0f, 0.0f, 1.0f};
inline const Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline const Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline const Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline const Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline const Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

// 8-bit-per-channel colour. Converting from Color clamps each channel to 0..1 and rounds to the
// nearest byte; converting back divides by 255.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    // Alpha defaults to opaque when only three channels are given.
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Implicit on purpose of use with float results: out-of-range HDR channels are cut to 255
    // here, so the conversion loses information.
    Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    std::uint8_t& operator[](int i) {
        switch (i) {
            case 0:
                return r;
            case 1:
                return g;
            case 2:
                return b;
            case 3:
                return a;
            default:
                throw std::out_of_range("Invalid Color32 index");
        }
    }
    std::uint8_t operator[](int i) const { return const_cast<Color32&>(*this)[i]; }

    static Color32 Lerp(const Color32& x, const Color32& y, float t) {
        return LerpUnclamped(x, y, Mathf::Clamp01(t));
    }
    // The bytes are blended as floats on the 0..255 scale, then divided by 255 for the Color32
    // constructor. From 0 to 255 at t = 0.5 this gives 127.5 / 255 = 0.5, which rounds to 128.
    // Overshoot saturates instead of wrapping: from 100 to 200 at t = 2 the 300 becomes 255.
    static Color32 LerpUnclamped(const Color32& x, const Color32& y, float t) {
        return Color32(Color::LerpUnclamped(Color(x.r, x.g, x.b, x.a), Color(y.r, y.g, y.b, y.a), t) /
                       255.0f);
    }

    // Channel byte of a 0..1 value (NaN gives 0).
    static std::uint8_t ToByte(float v) {
        // Written as a negation because every comparison with NaN is false; v <= 0 would let NaN
        // through to lround.
        if (!(v > 0.0f)) return 0;
        // Also catches infinity, and keeps the rounded product within a byte.
        if (v >= 1.0f) return 255;
        return static_cast<std::uint8_t>(std::lround(v * 255.0f));
    }
};

constexpr bool operator==(const Color32& x, const Color32& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(const Color32& x, const Color32& y) { return !(x == y); }

}  // namespace engine
