#pragma once
// A polyline drawn as a camera-facing strip. Widths and colours run from the
// start to the end of the line.
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Render/Renderer.h"

namespace engine {

// A polyline drawn as a camera-facing strip.
class LineRenderer : public Renderer {
    RTTR_ENABLE(Renderer)
public:
    LineRenderer() = default;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Grows with zero points or drops points from the end.
    void set_positionCount(int n);
    // Out-of-range indices are refused (std::out_of_range).
    void SetPosition(int index, const Vector3& p);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& p) { positions = p; }
    const std::vector<Vector3>& GetPositions() const { return positions; }

    // Width at t in 0..1 along the line (start to end, times widthMultiplier).
    float WidthAt(float t) const;
    Color ColorAt(float t) const;
    // The points in world space (useWorldSpace false: through the object's transform).
    std::vector<Vector3> WorldPositions() const;

    float widthMultiplier() const { return widthMultiplier_; }
    void set_widthMultiplier(float w) { widthMultiplier_ = w; }
    void SetWidth(float start, float end) {
        startWidth = start;
        endWidth = end;
    }
    void SetColors(const Color& start, const Color& end) {
        startColor = start;
        endColor = end;
    }

    Bounds bounds() const override;
    Bounds localBounds() const override;

    std::vector<Vector3> positions;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor = Color::white;
    Color endColor = Color::white;
    bool useWorldSpace = true;
    bool loop = false;
    int numCornerVertices = 0;
    int numCapVertices = 0;

private:
    float widthMultiplier_ = 1.0f;
};

}  // namespace engine
