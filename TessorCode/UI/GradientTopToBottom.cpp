/*
 * Recolours a mesh's vertices along one axis: both modifiers pass their axis and end colours to
 * Paint, which finds the mesh's extent and blends by position within it.
 */
#include "TessorCode/UI/GradientTopToBottom.h"

#include <algorithm>

namespace Tessor {

namespace {
engine::Color32 Mix(const engine::Color32& a, const engine::Color32& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto ch = [t](std::uint8_t x, std::uint8_t y) {
        // Adding 0.5 before the truncating cast rounds to the nearest step: halfway from 0 to 255
        // is 127.5, stored as 128.
        return static_cast<std::uint8_t>(static_cast<float>(x) +
                                         (static_cast<float>(y) - static_cast<float>(x)) * t + 0.5f);
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

// Colours each vertex by its coordinate `axis` (0 x, 1 y) from `low` to `high`;
// a flat mesh gets `flat`.
void Paint(engine::VertexHelper& vh, int axis, const engine::Color32& low, const engine::Color32& high,
           const engine::Color32& flat) {
    auto& verts = vh.vertices();
    if (verts.empty()) return;
    auto coord = [axis](const engine::UIVertex& v) { return axis == 0 ? v.position.x : v.position.y; };
    float lo = coord(verts.front()), hi = lo;
    for (const auto& v : verts) {
        lo = std::min(lo, coord(v));
        hi = std::max(hi, coord(v));
    }
    const float span = hi - lo;
    // The span test also prevents a division by zero. With vertices from -50 to 50, one at 0 gets
    // an even mix.
    for (auto& v : verts) v.color = span > 1e-6f ? Mix(low, high, (coord(v) - lo) / span) : flat;
}
}  // namespace

void GradientTopToBottom::ModifyMesh(engine::VertexHelper& vh) {
    if (!isActiveAndEnabled()) return;
    Paint(vh, 1, bottomColor, topColor, topColor);
}

void Gradient::ModifyMesh(engine::VertexHelper& vh) {
    if (!isActiveAndEnabled()) return;
    Paint(vh, 0, leftColor, rightColor, leftColor);
}

}  // namespace Tessor
