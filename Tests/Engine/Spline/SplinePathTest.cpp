#include <gtest/gtest.h>

#include "Engine/Spline/SplinePath.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

namespace {
class SplinePathTest : public test::EngineTest {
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

TEST_F(SplinePathTest, ProjectFindsNearestParameter) {
    auto* p = MakePath(false);
    struct Case {
        Vector3 at;
        double t;
    } cases[] = {{Vector3(3, 0, 100), 0.0},
                 {Vector3(-2, 1, 115), 0.5},
                 {Vector3(0, 0, 127), 0.9},
                 {Vector3(0, 0, 500), 1.0}};
    for (auto& c : cases) {
        double t = p->Project(c.at);
        EXPECT_NEAR(t, c.t, 0.02) << c.at.z;
        EXPECT_NEAR(p->Evaluate(t).z, 100 + c.t * 30, 0.6);
    }
}
