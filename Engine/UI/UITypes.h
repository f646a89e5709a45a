#pragma once
// Small shared UI types: text anchors, padding, vertices.
#include <cstdint>

#include "Engine/Math/Color.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"

namespace engine {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
// 0 left/upper, 0.5 centre, 1 right/lower along each axis.
inline float AnchorX(TextAnchor a) { return (static_cast<int>(a) % 3) * 0.5f; }
inline float AnchorYFromTop(TextAnchor a) { return (static_cast<int>(a) / 3) * 0.5f; }

// Padding on the four sides of a rectangle.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// One vertex of a UI mesh, in the graphic's local space (pixels from its pivot).
struct UIVertex {
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
    // Text meshes: the typed character (tags and spaces counted) and the layout
    // line the vertex's glyph belongs to; -1 elsewhere.
    int charIndex = -1;
    int lineIndex = -1;
};

}  // namespace engine
