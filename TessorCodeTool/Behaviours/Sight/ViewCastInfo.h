#pragma once
// One ray of a view fan: whether it met an obstacle, where it ended, its
// length and its world yaw in degrees; and the last ray ends on either side
// of an obstacle edge.
#include "Engine/Math/Vector3.h"

namespace Tessor {

// One ray of a view fan: hit or not, end point, length and yaw.
struct ViewCastInfo {
    bool hit = false;
    engine::Vector3 point;
    float dst = 0.0f;
    float angle = 0.0f;
    ViewCastInfo() = default;
    ViewCastInfo(bool hit, const engine::Vector3& point, float dst, float angle)
        : hit(hit), point(point), dst(dst), angle(angle) {}
};

// The two ray ends found on either side of an obstacle's edge.
struct EdgeInfo {
    engine::Vector3 pointA;
    engine::Vector3 pointB;
    EdgeInfo() = default;
    EdgeInfo(const engine::Vector3& a, const engine::Vector3& b) : pointA(a), pointB(b) {}
};

// A marker for objects meant to be seen.
class IFieldOfViewTarget {
public:
    virtual ~IFieldOfViewTarget() = default;
};

}  // namespace Tessor
