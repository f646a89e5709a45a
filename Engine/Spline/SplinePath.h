#pragma once
// A path through control points (in the object's local space), interpolated as
// a Catmull-Rom curve. Segment i runs from control point i to i+1 (a closed
// path also runs from the last point back to the first). Parameters run over
// the whole path: 0 at the first point, 1 at the end.
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Vector3.h"

namespace engine {

// A Catmull-Rom path through control points.
class SplinePath : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    std::vector<Vector3> points;
    bool closed = false;
    // Samples per segment for nearest-point queries.
    int samplesPerSegment = 16;

    int pointCount() const { return static_cast<int>(points.size()); }
    int segmentCount() const;
    Vector3 ControlPointWorld(int index) const;

    // World position at a parameter in [0, 1].
    Vector3 Evaluate(double t) const;
    // The parameter of the path's point nearest to a world position.
    double Project(const Vector3& worldPosition) const;
    // The segment holding a parameter (the last one for t = 1).
    int SegmentAt(double t) const;
    // The segment after `segment`; -1 after the last one of an open path.
    int NextSegment(int segment) const;
    // The world position of a segment's control point (its start).
    Vector3 SegmentStart(int segment) const { return ControlPointWorld(segment); }

private:
    Vector3 EvaluateSegment(int segment, float u) const;
    // World control points and curve samples, rebuilt when the points or the
    // transform change (queries run every frame for every rival).
    void EnsureCache() const;
    Vector3 WorldPoint(int index) const;
    // The nearest chord of one segment to `p`: the running best of Project.
    void NearestOnSegment(int segment, const Vector3& p, float& bestDist, double& best) const;

    mutable std::vector<Vector3> worldPoints_;
    mutable std::vector<Vector3> samples_;  // segmentCount * samples + 1 per segment row
    // Per segment, a box around its samples grown by a rounding margin: no
    // chord of the segment comes nearer to a point than its box does.
    mutable std::vector<Vector3> boxMin_, boxMax_;
    mutable uint64_t cachedVersion_ = ~0ull;
    mutable std::vector<Vector3> cachedLocal_;
    mutable bool cachedClosed_ = false;
    mutable int cachedSamples_ = 0;
};

}  // namespace engine
