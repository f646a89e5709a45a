/*
 * Stores a line's points and derives width, colour, world-space points and bounds from them. The
 * points are kept as given, and useWorldSpace decides whether they pass through the transform when
 * read as world positions. bounds() builds on WorldPositions() and adds the line's width, while
 * localBounds() covers the stored points alone.
 */
#include "Engine/Render/LineRenderer.h"

#include <stdexcept>
#include "Engine/Reflect/RttrClass.h"

#include "Engine/Core/Transform.h"

namespace engine {

// A negative count becomes 0; cast to size_t directly, -1 would ask for an enormous array.
void LineRenderer::set_positionCount(int n) { positions.resize(static_cast<size_t>(n < 0 ? 0 : n)); }

void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index < 0 || index >= positionCount())
        throw std::out_of_range("LineRenderer.SetPosition: index out of bounds");
    positions[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount())
        throw std::out_of_range("LineRenderer.GetPosition: index out of bounds");
    return positions[static_cast<size_t>(index)];
}

// Widths 1 and 3 with multiplier 2 give (1 + 3) / 2 * 2 = 4 at t = 0.5.
float LineRenderer::WidthAt(float t) const { return Mathf::Lerp(startWidth, endWidth, t) * widthMultiplier_; }
Color LineRenderer::ColorAt(float t) const { return Color::Lerp(startColor, endColor, t); }

std::vector<Vector3> LineRenderer::WorldPositions() const {
    // Without a transform there is nothing to convert with, so the points come back as stored.
    if (useWorldSpace || !transform()) return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    for (auto& p : positions) out.push_back(transform()->TransformPoint(p));
    return out;
}

Bounds LineRenderer::localBounds() const {
    if (positions.empty()) return {};
    // Starts from the first point, since a default box would pull the origin into the result.
    Bounds b(positions[0], Vector3::zero);
    for (auto& p : positions) b.Encapsulate(p);
    return b;
}

Bounds LineRenderer::bounds() const {
    auto pts = WorldPositions();
    if (pts.empty()) return {};
    Bounds b(pts[0], Vector3::zero);
    for (auto& p : pts) b.Encapsulate(p);
    // The wider end covers every width between the two: 1 and 3 with multiplier 2 give 6.
    float w = std::max(startWidth, endWidth) * widthMultiplier_;
    b.Expand(w);
    return b;
}

}  // namespace engine

RTTR_REGISTRATION {
    using engine::LineRenderer;
    engine::reflect::RttrClass<LineRenderer>("LineRenderer")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("positions", &LineRenderer::positions)
        .property("startWidth", &LineRenderer::startWidth)
        .property("endWidth", &LineRenderer::endWidth)
        .property("widthMultiplier", &LineRenderer::widthMultiplier, &LineRenderer::set_widthMultiplier)
        .property("startColor", &LineRenderer::startColor)
        .property("endColor", &LineRenderer::endColor)
        .property("useWorldSpace", &LineRenderer::useWorldSpace)
        .property("loop", &LineRenderer::loop)
        .property("numCornerVertices", &LineRenderer::numCornerVertices)
        .property("numCapVertices", &LineRenderer::numCapVertices);
}
