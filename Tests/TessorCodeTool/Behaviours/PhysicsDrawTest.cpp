/*
 * Checks a probe component that sweeps a sphere or a box forward on each step, recording what it
 * hit and how far it got. Each test sets the public fields, steps the physics so that the sweep
 * runs, then reads the recorded result or the debug lines. Debug drawing is a global switch, so
 * the test that turns it on also turns it off.
 */
#include <gtest/gtest.h>

#include "Engine/Render/DebugDraw.h"
#include "TessorCodeTool/Behaviours/PhysicsDraw.h"
#include "Tests/Engine/Physics/PhysicsFixture.h"

namespace Tessor::test {

using engine::SceneObject;
using engine::Vector3;

class PhysicsDrawTest : public engine::test::PhysicsTest {
protected:
    // Neither sweep is switched on here; a test chooses one itself.
    PhysicsDraw* Sweeper() {
        auto* d = SceneObject::Create("Probe")->AddComponent<PhysicsDraw>();
        d->maxDistance = 10;
        d->sphereRadius = 0.5f;
        d->halfExtens = {0.5f, 0.5f, 0.5f};
        d->layerMask = engine::Physics::AllLayers;
        return d;
    }
};

TEST_F(PhysicsDrawTest, SweepsRecordTheHitOrTheFullLength) {
    SceneObject* wall = SceneObject::Create("Wall");
    wall->transform()->set_position({0, 0, 6});
    wall->AddComponent<engine::BoxCollider>()->set_size({4, 4, 1});
    struct Case {
        bool sphere, box;
        float x;  // the probe's sideways place
        bool hits;
    };
    // The wall covers x from -2 to 2, so a probe at 0 meets it and one at 10, reaching only 0.5
    // sideways, passes it.
    const Case cases[] = {
        {true, false, 0, true}, {false, true, 0, true}, {true, false, 10, false}, {false, true, 10, false}};
    for (const Case& c : cases) {
        PhysicsDraw* d = Sweeper();
        d->isSphereCast = c.sphere;
        d->isBoxCast = c.box;
        d->transform()->set_position({c.x, 0, 0});
        Step();
        if (c.hits) {
            EXPECT_EQ(d->currentHitObject.TryGet(), wall);
            EXPECT_NEAR(d->currentHitDistance, 5.0f, 0.05f);  // wall face at 5.5, less the half size
        } else {
            EXPECT_TRUE(d->currentHitObject.IsNull());
            EXPECT_EQ(d->currentHitDistance, 10.0f);
        }
        engine::Object::DestroyImmediate(d->gameObject());
    }
}

TEST_F(PhysicsDrawTest, SwitchedOffKeepsTheLastDistanceAndBadValuesWarnOnce) {
    PhysicsDraw* d = Sweeper();
    // A value that no sweep here would give, neither 0 nor the full length of 10, so any write
    // would show.
    d->currentHitDistance = 3.25f;
    Step(3);
    EXPECT_EQ(d->currentHitDistance, 3.25f);

    d->isSphereCast = true;
    d->sphereRadius = 0;
    // Ten steps with the bad radius must give one warning, not ten.
    Step(10);
    int warnings = 0;
    for (const auto& l : log->lines())
        if (l.text.find("sphereRadius") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(d->currentHitDistance, 3.25f) << "an invalid sweep records nothing";
}

TEST_F(PhysicsDrawTest, TheSweepIsDrawnAsRedDeveloperLines) {
    engine::DebugDraw::set_enabled(true);
    PhysicsDraw* d = Sweeper();
    d->isSphereCast = true;
    Step();
    const auto& lines = engine::DebugDraw::Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].start, Vector3(0, 0, 0));
    // The probe stands at the origin and looks along +z, so a sweep without a hit ends at
    // maxDistance, 10.
    EXPECT_EQ(lines[0].end, Vector3(0, 0, 10));
    for (const auto& l : lines) EXPECT_EQ(l.color, engine::Color::red);
    EXPECT_GT(lines.size(), 1u) << "with the wire sphere at the end";
    engine::DebugDraw::set_enabled(false);
    EXPECT_EQ(PhysicsDraw::I(), PhysicsDraw::I());
    EXPECT_EQ(PhysicsDraw::I()->gameObject()->name(), "PhysicsDraw");
}

}  // namespace Tessor::test
