/*
 * Picks random points by linear blending: one point on each of two edges, then a point on the
 * segment between them.
 */
#include "TessorCode/Utility/RandomTool.h"

#include "Engine/Core/Random.h"

using engine::Random;
using engine::Vector3;

namespace Tessor {

// The edges p1-p2 and p3-p4 should face each other. For corners (0,0,0), (2,0,0), (0,0,2), (2,0,2)
// and three draws of 0.5, a is (1,0,0), b is (1,0,2) and the result (1,0,1).
Vector3 RandomTool::InSquarePoint(const Vector3& p1, const Vector3& p2, const Vector3& p3,
                                  const Vector3& p4) {
    const float r1 = Random::value(), r2 = Random::value(), r3 = Random::value();
    const Vector3 a = p1 + (p2 - p1) * r1;
    const Vector3 b = p3 + (p4 - p3) * r2;
    return a + (b - a) * r3;
}

Vector3 RandomTool::InTrianglePoint(const Vector3& p1, const Vector3& p2, const Vector3& p3) {
    const bool first = Random::value() < 0.5f;
    const float r1 = Random::value(), r2 = Random::value(), r3 = Random::value();
    Vector3 a, b;
    if (first) {
        a = p1 + (p2 - p1) * r1;
        b = p2 + (p3 - p2) * r2;
    } else {
        a = p1 + (p3 - p1) * r1;
        b = p1 + (p2 - p1) * r2;
    }
    // Both ends lie on the triangle's edges, so the segment between them stays inside it.
    return a + (b - a) * r3;
}

}  // namespace Tessor
