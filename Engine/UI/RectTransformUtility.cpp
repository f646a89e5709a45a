/*
 * Turns screen points into points on a rect's plane and back, using a camera's ray or, with a null
 * camera, a straight ray along z. The containment test builds on the local-point method, which
 * builds on the world-point method, so the null check on the rect and the edge-on test sit in that
 * last one and reach the others as a false result. No state is kept between calls.
 */
#include "Engine/UI/RectTransformUtility.h"

#include <cmath>

#include "Engine/Render/Camera.h"

namespace engine {

// Finds the hit in world space, then drops z after moving it into the rect's own space, where the
// plane is z = 0. On false, localPoint keeps its old value.
bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              const Vector2& screenPoint, const Camera* cam,
                                                              Vector2& localPoint) {
    Vector3 hit;
    // This has to come before rect is dereferenced below, because the called method is what turns
    // a null rect into false.
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, hit)) return false;
    Vector3 local = rect->InverseTransformPoint(hit);
    localPoint = Vector2(local.x, local.y);
    return true;
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect,
                                                              const Vector2& screenPoint, const Camera* cam,
                                                              Vector3& worldPoint) {
    if (!rect) return false;
    Vector3 origin, dir;
    if (cam) {
        Ray r = cam->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0));
        origin = r.origin;
        dir = r.direction;
    } else {
        // Without a camera, screen pixels are taken as world x and y. The ray starts far back on z
        // so that planes at ordinary depths lie in front of it. For screen point (300, 200) and an
        // unrotated rect at z = 0, denom is 1, t is 100000 and the hit is (300, 200, 0).
        origin = Vector3(screenPoint.x, screenPoint.y, -100000.0f);
        dir = Vector3(0, 0, 1);
    }
    // The rect's local z axis turned into world space is the plane's normal, so tilted rects are
    // hit where they really lie.
    Vector3 normal = rect->rotation() * Vector3(0, 0, 1);
    Vector3 p0 = rect->position();
    float denom = Vector3::Dot(normal, dir);
    // Edge-on (within float rounding of a right angle): no hit.
    if (std::fabs(denom) < 1e-6f) return false;
    // Solves Dot(normal, origin + dir * t - p0) = 0 for t. The test above keeps denom away from
    // zero.
    float t = Vector3::Dot(normal, p0 - origin) / denom;
    worldPoint = origin + dir * t;
    return true;
}

// The comparison runs in local space, so the rect's rotation and scale are already accounted for.
// All four edges count as inside, so a point on a border shared by two rects is in both. A null or
// edge-on rect contains nothing.
bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                                        const Camera* cam) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
    Rect r = rect->rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

// A null camera means world x and y already are pixels, matching the assumption in
// ScreenPointToWorldPointInRectangle. The depth from the camera is dropped.
Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, const Vector3& world) {
    if (!cam) return Vector2(world.x, world.y);
    Vector3 s = cam->WorldToScreenPoint(world);
    return Vector2(s.x, s.y);
}

}  // namespace engine
