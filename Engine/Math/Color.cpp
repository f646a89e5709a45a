/*
 * Converts colours between sRGB and linear light and between RGB and HSV. The per-channel curves
 * leave alpha out, and hue is handled as a turn cut into six sectors, so both HSV directions wrap
 * it with floor.
 */
#include "Engine/Math/Color.h"

#include <cmath>

namespace engine {

namespace {
// Negative inputs take the straight segment, so pow never sees a negative base.
float ToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float ToGamma(float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f; }
}  // namespace

Color Color::linear() const { return {ToLinear(r), ToLinear(g), ToLinear(b), a}; }
Color Color::gamma() const { return {ToGamma(r), ToGamma(g), ToGamma(b), a}; }

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    h -= std::floor(h);
    Color out;
    if (s <= 0.0f) {
        out = Color(v, v, v);
    } else {
        float h6 = h * 6.0f;
        // A tiny negative hue can round to exactly 1 after wrapping, giving h6 = 6; the modulo
        // returns it to sector 0.
        int sector = static_cast<int>(std::floor(h6)) % 6;
        float f = h6 - std::floor(h6);
        float p = v * (1.0f - s);
        float q = v * (1.0f - s * f);
        float t = v * (1.0f - s * (1.0f - f));
        switch (sector) {
            case 0:
                out = Color(v, t, p);
                break;
            case 1:
                out = Color(q, v, p);
                break;
            case 2:
                out = Color(p, v, t);
                break;
            case 3:
                out = Color(p, q, v);
                break;
            case 4:
                out = Color(t, p, v);
                break;
            default:
                out = Color(v, p, q);
                break;
        }
    }
    if (!hdr) {
        out.r = Mathf::Clamp01(out.r);
        out.g = Mathf::Clamp01(out.g);
        out.b = Mathf::Clamp01(out.b);
    }
    return out;
}

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
    float mx = Mathf::Max(Mathf::Max(rgb.r, rgb.g), rgb.b);
    float mn = Mathf::Min(Mathf::Min(rgb.r, rgb.g), rgb.b);
    float delta = mx - mn;
    v = mx;
    s = mx > 0.0f ? delta / mx : 0.0f;
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    // The largest channel picks the base of 0, 2 or 4 sixths. For (1, 0, 0.5) h is -0.5, then
    // -0.083, and wraps to about 0.917.
    if (mx == rgb.r)
        h = (rgb.g - rgb.b) / delta;
    else if (mx == rgb.g)
        h = (rgb.b - rgb.r) / delta + 2.0f;
    else
        h = (rgb.r - rgb.g) / delta + 4.0f;
    h /= 6.0f;
    h -= std::floor(h);
    // Wrapping a tiny negative hue can round up to 1, which is the same red as 0.
    if (h >= 1.0f) h = 0.0f;
}

}  // namespace engine
