/*
 * Exercises the static helpers of PhysicsTool, and FindMaxY on an instance, against live scene
 * objects. The tests build small trees of colliders or meshes, call one helper, then read the
 * result back through the engine: the ignore tables of Physics and Physics2D, the transforms, or
 * the lines drawn. Two pieces of global state are involved, the PhysicsTool::drawLine hook and the
 * DebugDraw switch, and the tests that set them put them back at the end. The parameterised suite
 * reruns a two-ray cast while the hook misbehaves in the middle of it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Core/LogCapture.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Physics2D/Collider2D.h"
#include "Engine/Physics2D/Physics2D.h"
#include "Engine/Render/DebugDraw.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "TessorCode/Physics/PhysicsTool.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"

namespace Plugins::Tessor::test {

using engine::SceneObject;
using engine::Vector3;

class PhysicsToolTest : public engine::test::EngineTest {};

TEST_F(PhysicsToolTest, IgnoreChildColliderCoversTheWholeTreeIncludingInactive) {
    SceneObject* tank = SceneObject::Create("Tank");
    auto* body = tank->AddComponent<engine::BoxCollider>();
    auto* turret = SceneObject::Create("Turret", tank->transform())->AddComponent<engine::BoxCollider>();
    SceneObject* wheelGo = SceneObject::Create("Wheel", tank->transform());
    auto* wheel = wheelGo->AddComponent<engine::SphereCollider>();
    // Switched off before the call under test, so a collider search that skips inactive objects
    // would miss the wheel and fail the pairs below.
    wheelGo->SetActive(false);
    auto* other = SceneObject::Create("Other")->AddComponent<engine::BoxCollider>();

    PhysicsTool::IgnoreChildCollider(tank);
    engine::Collider* own[] = {body, turret, wheel};
    // Three colliders give six ordered pairs, so the ignore flag is checked with the arguments
    // both ways round.
    for (auto* a : own)
        for (auto* b : own)
            if (a != b) {
                EXPECT_TRUE(engine::Physics::GetIgnoreCollision(a, b));
            }
    // This has to come before the two-argument call further down, which makes the tree ignore this
    // same collider.
    for (auto* a : own) EXPECT_FALSE(engine::Physics::GetIgnoreCollision(a, other));

    // One collider only: nothing to ignore.
    SceneObject* lone = SceneObject::Create("Lone");
    auto* loneCol = lone->AddComponent<engine::BoxCollider>();
    PhysicsTool::IgnoreChildCollider(lone);
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(loneCol, other));

    // Against one given collider.
    PhysicsTool::IgnoreChildCollider(tank, other);
    for (auto* a : own) EXPECT_TRUE(engine::Physics::GetIgnoreCollision(a, other));
}

TEST_F(PhysicsToolTest, IgnoreChildCollider2D) {
    SceneObject* root = SceneObject::Create("Ship");
    auto* a = root->AddComponent<engine::BoxCollider2D>();
    // A circle against a box, one on the root and one on a child: the root's own collider counts
    // as part of the tree.
    auto* b = SceneObject::Create("Wing", root->transform())->AddComponent<engine::CircleCollider2D>();
    PhysicsTool::IgnoreChildCollider2D(root);
    EXPECT_TRUE(engine::Physics2D::GetIgnoreCollision(a, b));
    EXPECT_TRUE(engine::Physics2D::GetIgnoreCollision(b, a));
}

TEST_F(PhysicsToolTest, RayGroupStopsAtFirstHitAndDrawsCastRays) {
    SceneObject* wall = SceneObject::Create("Wall");
    // Five units ahead of the rays at the origin: a range of 20 reaches the wall, a range of 2
    // does not.
    wall->transform()->set_position({0, 0, 5});
    wall->AddComponent<engine::BoxCollider>();
    std::vector<std::pair<Vector3, Vector3>> lines;
    // The hook holds references to locals of this test, so it must be cleared before the test
    // returns.
    PhysicsTool::drawLine = [&](const Vector3& a, const Vector3& b, const engine::Color& c, float seconds) {
        EXPECT_EQ(c, engine::Color::red);
        EXPECT_EQ(seconds, 1.0f);
        lines.emplace_back(a, b);
    };
    // The first ray starts ten units up and misses, the second hits. The third equals the second
    // and would add a third line if the loop went on after a hit.
    std::vector<engine::Ray> rays = {engine::Ray({0, 10, 0}, {0, 0, 1}), engine::Ray({0, 0, 0}, {0, 0, 1}),
                                     engine::Ray({0, 0, 0}, {0, 0, 1})};
    EXPECT_TRUE(PhysicsTool::RayGroup(rays, 20.0f, engine::Physics::DefaultRaycastLayers, true));
    ASSERT_EQ(lines.size(), 2u);
    // A line ends at origin plus direction, here (0,0,0) + (0,0,1), and not at the hit point or at
    // the full range of 20.
    EXPECT_EQ(lines[1].second, Vector3(0, 0, 1));  // along the unscaled direction
    EXPECT_FALSE(
        PhysicsTool::RayGroup(rays, 2.0f, engine::Physics::DefaultRaycastLayers, false));  // too short
    lines.clear();
    // An empty group counts as no hit, even with a mask of -1, which has every layer bit set.
    EXPECT_FALSE(PhysicsTool::RayGroup({}, 20.0f, -1, true));
    EXPECT_TRUE(lines.empty());
    PhysicsTool::drawLine = nullptr;
}

using engine::test::Hostile;
class DrawLineHostileTest : public PhysicsToolTest, public ::testing::WithParamInterface<Hostile> {};

// The debug-line hook of the first of two rays turns hostile: it replaces or
// clears itself (freeing the closure that runs), destroys the wall the second
// ray is about to hit, or throws. The closure stays readable, a throw is logged
// once and the rays are still cast.
TEST_P(DrawLineHostileTest, HookOfTheFirstRay) {
    const Hostile h = GetParam();
    engine::LogCapture log(true);
    SceneObject* wall = SceneObject::Create("Wall");
    wall->transform()->set_position({0, 0, 5});
    wall->AddComponent<engine::BoxCollider>();
    // A Ref rather than the raw pointer, because the DestroyNext case destroys the wall while the
    // test still runs.
    engine::Ref<SceneObject> wallRef(wall);
    int calls = 0, replaced = 0;
    const std::string label(64, 'x');  // on the heap, inside the closure
    // label and h are copied into the closure, the rest is held by reference. If the closure were
    // freed while it runs, the read of label at its end would touch freed memory.
    PhysicsTool::drawLine = [&, label, h](const Vector3&, const Vector3&, const engine::Color&, float) {
        // Counted before the hostile act, so a call that throws is counted too. Later calls skip
        // the switch.
        if (++calls == 1) {
            switch (h) {
                case Hostile::ReplaceSelf:
                    // The inner lambda refers to the test's own replaced counter, not to a member
                    // of the outer closure, so it stays valid once the outer closure is gone.
                    PhysicsTool::drawLine = [&](const Vector3&, const Vector3&, const engine::Color&, float) {
                        ++replaced;
                    };
                    break;
                case Hostile::ReenterClear:
                    PhysicsTool::drawLine = nullptr;
                    break;
                case Hostile::DestroyNext:
                    engine::test::DestroyNowIfAlive(wallRef);
                    break;
                // ThrowStd and ThrowOther arrive here. The throw leaves the hook at once, so the
                // label check is reached only on the second call.
                default:
                    engine::test::ThrowIfAsked(h);
            }
        }
        EXPECT_EQ(label.size(), 64u);  // reads the closure after the hostile act
    };
    const std::vector<engine::Ray> rays = {engine::Ray({0, 10, 0}, {0, 0, 1}),
                                           engine::Ray({0, 0, 0}, {0, 0, 1})};
    // The first ray misses in every case, so the result rests on the second. It hits unless the
    // hook removed the wall, which also shows that a throw does not end the loop.
    EXPECT_EQ(PhysicsTool::RayGroup(rays, 20.0f, engine::Physics::DefaultRaycastLayers, true),
              h != Hostile::DestroyNext);
    const bool hookStays = h != Hostile::ReplaceSelf && h != Hostile::ReenterClear;
    // ReplaceSelf gives one call here and one to the new hook; ReenterClear gives one and none;
    // the other cases keep the hook for both rays.
    EXPECT_EQ(calls, hookStays ? 2 : 1);
    EXPECT_EQ(replaced, h == Hostile::ReplaceSelf ? 1 : 0);
    EXPECT_EQ(log.Count(engine::LogType::Exception), engine::test::Throws(h) ? 1 : 0);
    if (engine::test::Throws(h)) {
        EXPECT_TRUE(log.Contains("PhysicsTool.drawLine", engine::LogType::Exception));
    }
    PhysicsTool::drawLine = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Hostile, DrawLineHostileTest,
                         ::testing::Values(Hostile::DestroyNext, Hostile::ReenterClear, Hostile::ReplaceSelf,
                                           Hostile::ThrowStd, Hostile::ThrowOther),
                         engine::test::HostileParamName);

TEST_F(PhysicsToolTest, RayGroupDrawsIntoTheEngineDebugLinesWhenNoHookIsSet) {
    engine::DebugDraw::set_enabled(true);
    Step();
    // Given with length 2, so a line ending at z = 2 instead of 1 would mean the raw direction was
    // used.
    std::vector<engine::Ray> rays = {engine::Ray({0, 10, 0}, {0, 0, 2})};
    EXPECT_FALSE(PhysicsTool::RayGroup(rays, 20.0f, engine::Physics::DefaultRaycastLayers, true));
    const auto& lines = engine::DebugDraw::Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].color, engine::Color::red);
    EXPECT_EQ(lines[0].duration, 1.0f);
    EXPECT_EQ(lines[0].end, Vector3(0, 10, 1));  // the ray holds a unit direction
    engine::DebugDraw::set_enabled(false);
}

TEST_F(PhysicsToolTest, OffsetArrays) {
    // The step is 2 / 4 = 0.5. OffsetAry starts at minus half the width and yields 4 values,
    // stopping one step short of +1; OffsetZeroAry starts at 0 and includes the far end, so it
    // yields 5. The values are exact in binary, which allows plain equality.
    EXPECT_EQ(PhysicsTool::OffsetAry(2, 4), (std::vector<float>{-1, -0.5f, 0, 0.5f}));
    EXPECT_EQ(PhysicsTool::OffsetZeroAry(2, 4), (std::vector<float>{0, 0.5f, 1, 1.5f, 2}));
    // With a count of 0 the division must not reach the result: one array is empty, the other
    // keeps its starting 0.
    EXPECT_TRUE(PhysicsTool::OffsetAry(3, 0).empty());
    EXPECT_EQ(PhysicsTool::OffsetZeroAry(3, 0), std::vector<float>{0});
}

TEST_F(PhysicsToolTest, CheckInCapsule) {
    // The axis runs from z = -2 to z = 2 with radius 1. The side surface counts as inside, the
    // surface of an end sphere does not. The last case lies in the lower cap: its distance from p2
    // is the root of 0.75, about 0.87.
    const Vector3 c{0, 0, 0}, p1{0, 0, 2}, p2{0, 0, -2};
    struct Case {
        Vector3 point;
        bool inside;
    };
    const Case cases[] = {
        {{1, 0, 0}, true},       // exactly radius away in x-y, between the ends
        {{1.01f, 0, 0}, false},  // outside the radius
        {{0, 0, 2}, true},       // at point1's z on the axis: only the end sphere holds it
        {{0, 0, 2.99f}, true},       {{0, 0, 3}, false},  // exactly radius from point1: not inside
        {{0.5f, 0.5f, -2.5f}, true},
    };
    for (const Case& k : cases)
        EXPECT_EQ(PhysicsTool::CheckInCapsule(k.point, c, p1, p2, 1.0f), k.inside)
            << k.point.x << "," << k.point.y << "," << k.point.z;
}

TEST_F(PhysicsToolTest, FindMaxYTakesTheFirstOfEqualHighest) {
    SceneObject* go = SceneObject::Create("M");
    go->transform()->set_position({10, 0, 0});
    std::unique_ptr<engine::Mesh> mesh(new engine::Mesh());
    mesh->set_vertices({{0, 1, 0}, {1, 3, 0}, {2, 3, 0}, {3, -1, 0}});
    PhysicsTool tool;
    // Vertices 1 and 2 share the height 3. The first of them wins and comes back in world space: x
    // = 10 + 1 = 11, where the other would give 12.
    EXPECT_EQ(tool.FindMaxY(go->transform(), mesh.get()), Vector3(11, 3, 0));
    mesh->set_vertices({});
    // Without vertices the result is the zero vector, not the position of the transform, which is
    // (10, 0, 0).
    EXPECT_EQ(tool.FindMaxY(go->transform(), mesh.get()), Vector3::zero);
}

TEST_F(PhysicsToolTest, PivotCenterKeepsVerticesInPlace) {
    SceneObject* go = SceneObject::Create("Rock");
    go->transform()->set_position({1, 2, 3});
    go->transform()->set_localScale({2, 2, 2});
    std::unique_ptr<engine::Mesh> source(new engine::Mesh());
    source->set_vertices({{1, 1, 1}, {3, 1, 1}, {1, 5, 1}, {3, 5, 3}});
    auto* filter = go->AddComponent<engine::MeshFilter>();
    filter->set_sharedMesh(source.get());
    std::vector<Vector3> worldBefore;
    // Recorded before the call, because PivotCenter changes both the transform and the vertices.
    for (const Vector3& v : source->vertices()) worldBefore.push_back(go->transform()->TransformPoint(v));
    // With bounds from (1,1,1) to (3,5,3) the centre is (2,3,2), in world space (1+4, 2+6, 3+4) =
    // (5,8,7). Vertex (1,1,1) must then become (-1,-2,-1) to stay at (3,4,5).
    Vector3 centre = go->transform()->TransformPoint(source->bounds().center);

    PhysicsTool::PivotCenter(filter, go->transform());
    EXPECT_EQ(go->transform()->position(), centre);
    // Read through the filter, since the moved vertices are in its own mesh and not in source.
    const auto& after = filter->mesh()->vertices();
    ASSERT_EQ(after.size(), worldBefore.size());
    for (size_t i = 0; i < after.size(); ++i) {
        Vector3 w = go->transform()->TransformPoint(after[i]);
        EXPECT_NEAR(Vector3::Distance(w, worldBefore[i]), 0.0f, 1e-4f) << i;
    }
    EXPECT_EQ(source->vertices()[0], Vector3(1, 1, 1));  // the shared mesh is left alone
}

}  // namespace Plugins::Tessor::test
