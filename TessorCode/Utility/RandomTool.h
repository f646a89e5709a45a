#pragma once
// Random points in shapes, drawn from the engine's random numbers. The points
// are not spread uniformly: each is a blend of blends along the shape's edges.
#include "Engine/Math/Vector3.h"

namespace Tessor {

// Random points in squares and other shapes.
class RandomTool {
public:
    // a = p1 + r1 (p2 - p1), b = p3 + r2 (p4 - p3), result a + r3 (b - a).
    static engine::Vector3 InSquarePoint(const engine::Vector3& p1, const engine::Vector3& p2,
                                         const engine::Vector3& p3, const engine::Vector3& p4);
    // With equal chance a blend between the edges p1-p2 and p2-p3, or p1-p3 and p1-p2.
    static engine::Vector3 InTrianglePoint(const engine::Vector3& p1, const engine::Vector3& p2,
                                           const engine::Vector3& p3);
};

}  // namespace Tessor
