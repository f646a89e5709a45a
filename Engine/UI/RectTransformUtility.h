#pragma once
// Screen-space helpers for rect transforms.
#include "Engine/Core/RectTransform.h"
#include "Engine/Math/Vector2.h"

namespace engine {

class Camera;

// Screen-space helpers for rect transforms.
class RectTransformUtility {
public:
    // The point in `rect`'s local space under a screen point (pixels from the
    // lower-left); null camera for overlay canvases. False when the ray misses
    // the rect's plane.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                   const Camera* cam, Vector2& localPoint);
    // The world point on `rect`'s plane under a screen point; false when the
    // ray misses the plane (worldPoint is then left as it was).
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, const Vector2& screenPoint,
                                                   const Camera* cam, Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                             const Camera* cam);
    static Vector2 WorldToScreenPoint(const Camera* cam, const Vector3& world);
};

}  // namespace engine
