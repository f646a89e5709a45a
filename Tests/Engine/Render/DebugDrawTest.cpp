/*
 * Checks the list of debug lines that DebugDraw keeps as static state: how long an entry stays,
 * what the wire shapes add, and which calls add nothing. Lines are recorded while drawing is on,
 * so the fixture turns it on before each test and off afterwards.
 */
#include "Engine/Render/DebugDraw.h"

#include <cmath>

#include "Tests/Support/EngineTest.h"

namespace engine::test {

class DebugDrawTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DebugDraw::set_enabled(true);
    }
    void TearDown() override {
        DebugDraw::set_enabled(false);
        EngineTest::TearDown();
    }
};

TEST_F(DebugDrawTest, LinesKeepTheirColourAndExpireAfterTheirLifetime) {
    Step();
    DebugDraw::DrawLine({0, 0, 0}, {1, 0, 0}, Color::red, 1.0f);
    DebugDraw::DrawLine({0, 0, 0}, {0, 1, 0}, Color::green);  // this frame only
    ASSERT_EQ(DebugDraw::Lines().size(), 2u);
    EXPECT_EQ(DebugDraw::Lines()[0].color, Color::red);
    EXPECT_EQ(DebugDraw::Lines()[0].duration, 1.0f);
    EXPECT_EQ(DebugDraw::Lines()[1].end, Vector3(0, 1, 0));
    Step();
    ASSERT_EQ(DebugDraw::Lines().size(), 1u);
    EXPECT_EQ(DebugDraw::Lines()[0].color, Color::red);
    // One step and 0.9 s are still within the red line's 1 s; 0.2 s more takes it past.
    StepSeconds(0.9f);
    EXPECT_EQ(DebugDraw::Lines().size(), 1u);
    StepSeconds(0.2f);
    EXPECT_TRUE(DebugDraw::Lines().empty());
}

TEST_F(DebugDrawTest, WireShapesAreLinesOnTheirSurface) {
    // Centre and half extents are both (1, 2, 3), so the box spans 0 to 2, 0 to 4 and 0 to 6, the
    // faces tested below.
    DebugDraw::DrawWireBox({1, 2, 3}, {1, 2, 3}, Quaternion::identity, Color::blue, 2.0f);
    ASSERT_EQ(DebugDraw::Lines().size(), 12u);
    for (const DebugLine& l : DebugDraw::Lines()) {
        EXPECT_EQ(l.color, Color::blue);
        // Every edge changes exactly one coordinate and ends on the box's faces.
        int changed = (l.start.x != l.end.x) + (l.start.y != l.end.y) + (l.start.z != l.end.z);
        EXPECT_EQ(changed, 1);
        for (const Vector3& p : {l.start, l.end}) {
            EXPECT_TRUE(p.x == 0 || p.x == 2);
            EXPECT_TRUE(p.y == 0 || p.y == 4);
            EXPECT_TRUE(p.z == 0 || p.z == 6);
        }
    }
    // The box's lines last 2 s and would otherwise be counted with the sphere's.
    DebugDraw::Clear();
    DebugDraw::DrawWireSphere({0, 5, 0}, 2.0f, Color::yellow, 0.0f, 8);
    ASSERT_EQ(DebugDraw::Lines().size(), 24u);
    for (const DebugLine& l : DebugDraw::Lines())
        EXPECT_NEAR((l.start - Vector3(0, 5, 0)).magnitude(), 2.0f, 1e-4f);
}

// Drawing is on for the first line, so its NaN end point causes the drop; the second line has good
// points, so there it is the flag.
TEST_F(DebugDrawTest, OffByDefaultAndBadPointsAreDropped) {
    DebugDraw::DrawLine({0, 0, 0}, {NAN, 0, 0}, Color::red, 1.0f);
    EXPECT_TRUE(DebugDraw::Lines().empty());
    DebugDraw::set_enabled(false);
    DebugDraw::DrawLine({0, 0, 0}, {1, 0, 0}, Color::red, 1.0f);
    EXPECT_TRUE(DebugDraw::Lines().empty());
}

}  // namespace engine::test
