/*
 * Evaluates a Catmull-Rom path in world space and projects world positions back to path
 * parameters. Queries that need world data first call EnsureCache, which turns the control points
 * into world points, then curve samples, then one padded box per segment. Evaluate computes the
 * exact curve from the world points, while Project searches straight chords between the samples
 * and uses the boxes to skip segments. The caches are mutable, so even const queries may rewrite
 * them.
 */
#include "Engine/Spline/SplinePath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Register.h"

namespace engine {

// Three points give 2 segments when open and 3 when closed. A single point counts as one segment,
// so callers must check pointCount before reading samples, which need two points.
int SplinePath::segmentCount() const {
    int n = pointCount();
    if (n < 2) return n == 1 ? 1 : 0;
    return closed ? n : n - 1;
}

void SplinePath::EnsureCache() const {
    uint64_t version = transform() ? transform()->changeVersion() : 0;
    // The points are public and can be edited without notice, so the whole list is compared with
    // the copy from the last build.
    if (version == cachedVersion_ && closed == cachedClosed_ && samplesPerSegment == cachedSamples_ &&
        cachedLocal_ == points)
        return;
    cachedVersion_ = version;
    cachedClosed_ = closed;
    cachedSamples_ = samplesPerSegment;
    cachedLocal_ = points;
    worldPoints_.clear();
    // Must be filled before sampling: EvaluateSegment reads these points through WorldPoint and
    // does not refresh the cache itself.
    for (const Vector3& p : points) worldPoints_.push_back(transform() ? transform()->TransformPoint(p) : p);
    samples_.clear();
    int segs = segmentCount();
    int k = std::max(2, samplesPerSegment);
    // Each segment stores both its ends, so rows never share a sample: with k = 16 a row has 17
    // entries and segment 2 starts at index 34.
    if (pointCount() >= 2)
        for (int s = 0; s < segs; ++s)
            for (int i = 0; i <= k; ++i) samples_.push_back(EvaluateSegment(s, static_cast<float>(i) / k));
    boxMin_.clear();
    boxMax_.clear();
    if (samples_.empty()) return;
    // A chord's computed points may stray from the samples' hull by a few
    // float steps of the coordinates: the margin covers that many times over.
    float scale = 1.0f;
    for (const Vector3& v : samples_)
        scale = std::max({scale, std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
    Vector3 pad(scale * 1e-5f, scale * 1e-5f, scale * 1e-5f);
    for (int s = 0; s < segs; ++s) {
        const Vector3* row = &samples_[static_cast<size_t>(s) * (k + 1)];
        Vector3 lo = row[0], hi = row[0];
        for (int i = 1; i <= k; ++i) {
            lo = Vector3::Min(lo, row[i]);
            hi = Vector3::Max(hi, row[i]);
        }
        boxMin_.push_back(lo - pad);
        boxMax_.push_back(hi + pad);
    }
}

// Needs at least one point and a current cache. With 4 points, index -1 gives 3 on a closed path
// and 0 on an open one; index 5 gives 1 or 3. Open ends thus repeat their end point as the missing
// neighbour.
Vector3 SplinePath::WorldPoint(int index) const {
    int n = pointCount();
    index = closed ? ((index % n) + n) % n : std::clamp(index, 0, n - 1);
    return worldPoints_[index];
}

Vector3 SplinePath::ControlPointWorld(int index) const {
    if (points.empty()) return transform() ? transform()->position() : Vector3::zero;
    EnsureCache();
    return WorldPoint(index);
}

Vector3 SplinePath::EvaluateSegment(int segment, float u) const {
    auto at = [&](int i) { return WorldPoint(i); };
    Vector3 p0 = at(segment - 1), p1 = at(segment), p2 = at(segment + 1), p3 = at(segment + 2);
    float u2 = u * u, u3 = u2 * u;
    // Uniform Catmull-Rom: passes through every control point.
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

Vector3 SplinePath::Evaluate(double t) const {
    int segs = segmentCount();
    if (segs == 0) return transform() ? transform()->position() : Vector3::zero;
    if (pointCount() == 1) return ControlPointWorld(0);
    t = std::clamp(t, 0.0, 1.0);
    double x = t * segs;
    // With 4 segments, t = 0.625 gives x = 2.5: segment 2, halfway along. At t = 1, x is 4, and
    // the limit gives segment 3 with u = 1.
    int seg = std::min(static_cast<int>(x), segs - 1);
    EnsureCache();
    return EvaluateSegment(seg, static_cast<float>(x - seg));
}

// Lowers bestDist, a squared distance, and sets best to the matching whole-path parameter; both
// stay untouched if nothing here is nearer. The cache must be current.
void SplinePath::NearestOnSegment(int s, const Vector3& worldPosition, float& bestDist, double& best) const {
    int segs = segmentCount();
    int samples = std::max(2, samplesPerSegment);
    const Vector3* row = &samples_[static_cast<size_t>(s) * (samples + 1)];
    Vector3 prev = row[0];
    for (int k = 1; k <= samples; ++k) {
        Vector3 cur = row[k];
        Vector3 chord = cur - prev;
        float len2 = chord.sqrMagnitude();
        // Coincident samples give a zero-length chord, which is treated as its start point to
        // avoid dividing by zero.
        float f = len2 > 0 ? std::clamp(Vector3::Dot(worldPosition - prev, chord) / len2, 0.0f, 1.0f) : 0.0f;
        Vector3 p = prev + chord * f;
        float d = (worldPosition - p).sqrMagnitude();
        if (d < bestDist) {
            bestDist = d;
            // For s = 1 of 4 segments, k = 9, f = 0.5 and 16 samples, u is 8.5 / 16 = 0.53125 and
            // best is 1.53125 / 4, about 0.383.
            float u = (static_cast<float>(k - 1) + f) / samples;
            best = (s + u) / segs;
        }
        prev = cur;
    }
}

double SplinePath::Project(const Vector3& worldPosition) const {
    int segs = segmentCount();
    if (segs == 0 || pointCount() == 1) return 0.0;
    EnsureCache();
    // The nearest point on the chords between the cached curve samples, the
    // first one along the path on a tie. The segment whose box is nearest gives
    // a distance no answer exceeds; segments whose boxes lie farther cannot hold
    // the answer and are skipped. The rest are searched in order as before.
    thread_local std::vector<float> boxDist;
    // Kept between calls to reuse its memory; the loop below writes each entry before reading it.
    boxDist.resize(static_cast<size_t>(segs));
    int nearestBox = 0;
    for (int s = 0; s < segs; ++s) {
        const Vector3& lo = boxMin_[s];
        const Vector3& hi = boxMax_[s];
        // On each axis the gap is how far the position lies outside the box, or 0 within its
        // range, so a position inside the box gets distance 0.
        Vector3 gap(std::max({lo.x - worldPosition.x, 0.0f, worldPosition.x - hi.x}),
                    std::max({lo.y - worldPosition.y, 0.0f, worldPosition.y - hi.y}),
                    std::max({lo.z - worldPosition.z, 0.0f, worldPosition.z - hi.z}));
        boxDist[s] = gap.sqrMagnitude();
        if (boxDist[s] < boxDist[nearestBox]) nearestBox = s;
    }
    float nearestDist = std::numeric_limits<float>::max();
    double nearestAt = 0.0;
    NearestOnSegment(nearestBox, worldPosition, nearestDist, nearestAt);
    // Rounding of the box distances is far inside this margin.
    const float bound = nearestDist * (1.0f + 1e-4f) + 1e-12f;
    double best = 0.0;
    // Starts afresh rather than from nearestDist, so that an earlier segment at an equal distance
    // can still win the tie.
    float bestDist = std::numeric_limits<float>::max();
    for (int s = 0; s < segs; ++s) {
        if (boxDist[s] > bound) continue;
        if (s != nearestBox) {
            NearestOnSegment(s, worldPosition, bestDist, best);
        } else if (nearestDist < bestDist) {
            // Searched above: its first nearest point, taken only if nearer than
            // those before it (what searching it again here would give).
            bestDist = nearestDist;
            best = nearestAt;
        }
    }
    return best;
}

int SplinePath::SegmentAt(double t) const {
    int segs = segmentCount();
    if (segs == 0) return -1;
    t = std::clamp(t, 0.0, 1.0);
    return std::min(static_cast<int>(t * segs), segs - 1);
}

// The last segment of a closed path leads back to 0. A negative segment gives -1, so SegmentAt's
// result for an empty path can be passed straight in.
int SplinePath::NextSegment(int segment) const {
    int segs = segmentCount();
    if (segment < 0 || segs == 0) return -1;
    if (segment + 1 < segs) return segment + 1;
    return closed ? 0 : -1;
}

}  // namespace engine

// Only the authored fields are registered, not the caches. Changing them through reflection needs
// no extra call, since EnsureCache compares all three with its stored copies.
RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<engine::SplinePath>("SplinePath")
        .Constructible()
        .Field("points", &engine::SplinePath::points)
        .Field("closed", &engine::SplinePath::closed)
        .Field("samplesPerSegment", &engine::SplinePath::samplesPerSegment);
}
