/*
 * Finds where a ray enters an axis-aligned box by narrowing one parameter interval, axis by axis,
 * until it is empty or all three slabs are done.
 */
#include "Engine/Math/Bounds.h"

#include <cmath>
#include <utility>

namespace engine {

// Slab test: intersect the ray's parameter range with each pair of faces.
bool Bounds::IntersectRay(const Ray& ray, float* distance) const {
    Vector3 lo = min(), hi = max();
    float tmin = -Mathf::Infinity;
    float tmax = Mathf::Infinity;
    for (int i = 0; i < 3; ++i) {
        float o = ray.origin[i];
        float d = ray.direction[i];
        // A nearly parallel ray cannot be divided by d; it misses unless its origin lies between
        // these faces.
        if (std::fabs(d) < 1e-12f) {
            if (o < lo[i] || o > hi[i]) return false;
            continue;
        }
        float t1 = (lo[i] - o) / d;
        float t2 = (hi[i] - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        tmin = Mathf::Max(tmin, t1);
        tmax = Mathf::Min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // The box is wholly behind the origin.
    if (tmax < 0.0f) return false;
    if (distance) *distance = Mathf::Max(tmin, 0.0f);
    return true;
}

}  // namespace engine
