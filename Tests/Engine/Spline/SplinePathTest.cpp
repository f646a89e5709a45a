#include <gtest/gtest.h>

#include "Engine/Spline/SplinePath.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

namespace {
class SplinePathTest : public engine::test::EngineTest {
protected:
    SplinePath* MakePath(bool closed) {
        auto* o = SceneObject::Create("Path");
        o->transform()->set_position(Vector3(0, 0, 100));
        auto* p = o->AddComponent<SplinePath>();
        p->points = {Vector3(0, 0, 0), Vector3(0, 0, 10), Vector3(0, 0, 20), Vector3(0, 0, 30)};
        p->closed = closed;
        return p;
    }
};
}  // namespace

TEST_F(SplinePathTest, SegmentsAndControlPointsInWorldSpace) {
    auto* p = MakePath(false);
    EXPECT_EQ(p->segmentCount(), 3);
    EXPECT_NEAR(p->ControlPointWorld(2).z, 120.0f, 1e-4);
    EXPECT_EQ(p->SegmentAt(0.0), 0);
    EXPECT_EQ(p->SegmentAt(0.5), 1);
    EXPECT_EQ(p->SegmentAt(1.0), 2);
    EXPECT_EQ(p->NextSegment(1), 2);
    EXPECT_EQ(p->NextSegment(2), -1);  // open path: nothing after the last
    p->closed = true;
    EXPECT_EQ(p->NextSegment(3), 0);
}

TEST_F(SplinePathTest, ProjectFindsNearestPoint) {
    auto* p = MakePath(false);
    // Query point, the nearest point's z on the path, its segment.
    struct Case {
        Vector3 at;
        float z;
        int segment;
    } cases[] = {{Vector3(3, 0, 100), 100, 0},
                 {Vector3(-2, 1, 115), 115, 1},
                 {Vector3(0, 0, 127), 127, 2},
                 {Vector3(0, 0, 500), 130, 2}};
    for (auto& c : cases) {
        double t = p->Project(c.at);
        EXPECT_EQ(p->SegmentAt(t), c.segment) << c.at.z;
        EXPECT_NEAR(p->Evaluate(t).z, c.z, 0.3) << c.at.z;
    }
    EXPECT_DOUBLE_EQ(p->Project(Vector3(0, 0, -50)), 0.0);
}

// Hairpins two units apart: the nearest point often lies on a segment far
// along the path. Each answer must be as near as the nearest of many curve
// points (within the chords' sag), never a lane away.
TEST_F(SplinePathTest, ProjectFindsTheNearestLaneOnAWindingPath) {
    auto* o = SceneObject::Create("Hairpins");
    auto* p = o->AddComponent<SplinePath>();
    for (int lane = 0; lane < 8; ++lane) {
        float z = lane * 2.0f;
        bool right = lane % 2 == 0;
        p->points.push_back(Vector3(right ? 0.0f : 10.0f, 0, z));
        p->points.push_back(Vector3(right ? 10.0f : 0.0f, 0, z));
    }
    std::vector<Vector3> curve;
    for (int i = 0; i <= 20000; ++i) curve.push_back(p->Evaluate(i / 20000.0));
    uint32_t state = 12345;
    auto next = [&state](float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 500; ++i) {
        Vector3 q(next(-3, 13), next(-1, 1), next(-2, 17));
        float nearest = 1e30f;
        for (const Vector3& c : curve) nearest = std::min(nearest, Vector3::Distance(q, c));
        float got = Vector3::Distance(q, p->Evaluate(p->Project(q)));
        EXPECT_LE(got, nearest + 0.1f) << q.x << " " << q.y << " " << q.z;
    }
}
