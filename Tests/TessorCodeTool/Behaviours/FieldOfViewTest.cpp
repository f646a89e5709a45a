#include <gtest/gtest.h>

#include <cmath>

#include "TessorCodeTool/Behaviours/Sight/FieldOfView.h"
#include "Tests/Engine/Physics/PhysicsFixture.h"

namespace Tessor::test {

using engine::SceneObject;
using engine::Vector3;

class FieldOfViewTest : public engine::test::PhysicsTest {
protected:
    static constexpr int kTargetLayer = 8, kObstacleLayer = 9;

    // A guard at the origin looking along +z with its fan on a child object.
    FieldOfView* Guard(float angle, float resolution) {
        SceneObject* go = SceneObject::Create("Guard");
        go->AddComponent<engine::SphereCollider>()->set_radius(0.4f);
        go->set_layer(kTargetLayer);  // its own collider is on the target layer too
        auto* fan = SceneObject::Create("Fan", go->transform())->AddComponent<engine::MeshFilter>();
        auto* f = go->AddComponent<FieldOfView>();
        f->viewRadius = 10;
        f->viewAngle = angle;
        f->meshResolution = resolution;
        f->edgeResolveIterations = 6;
        f->edgeDstThreshold = 0.5f;
        f->targetMask = 1 << kTargetLayer;
        f->obstacleMask = 1 << kObstacleLayer;
        f->viewMeshFilter = fan;
        Step();  // Start makes the mesh
        return f;
    }
    SceneObject* Thing(const char* name, const Vector3& at, int layer, Vector3 size = Vector3::one) {
        SceneObject* o = SceneObject::Create(name);
        o->transform()->set_position(at);
        o->AddComponent<engine::BoxCollider>()->set_size(size);
        o->set_layer(layer);
        return o;
    }
};

TEST_F(FieldOfViewTest, FanHasOneRayPerStepPlusOneWithStepsRoundedHalfToEven) {
    struct Case {
        float angle, resolution;
        int rays;
    };
    const Case cases[] = {{100, 0.1f, 11}, {25, 0.1f, 3}, {35, 0.1f, 5}, {90, 0.0f, 0}};
    for (const Case& c : cases) {
        FieldOfView* f = Guard(c.angle, c.resolution);
        f->DrawFieldOfView();
        engine::Mesh* m = f->viewMesh.TryGet();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->name(), "View Mesh");
        EXPECT_EQ(f->viewMeshFilter->sharedMesh(), m);
        // n rays (no obstacles): n + 1 vertices, n - 1 triangles; a resolution of zero draws nothing.
        EXPECT_EQ(m->vertexCount(), c.rays ? c.rays + 1 : 0) << c.angle << " at " << c.resolution;
        EXPECT_EQ(m->triangles().size(), c.rays ? 3u * static_cast<size_t>(c.rays - 1) : 0u);
        if (c.rays) {
            EXPECT_EQ(m->vertices()[0], Vector3::zero);
            EXPECT_NEAR(m->vertices()[1].magnitude(), 10.0f, 1e-3f);
        }
        engine::Object::DestroyImmediate(f->gameObject());
    }
    // The empty fan of the last case was warned about once, though drawn every frame.
    int warnings = 0;
    for (const auto& l : log->lines())
        if (l.text.find("gives no ray") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST_F(FieldOfViewTest, AWallEdgeBetweenTwoRaysAddsRefinedPoints) {
    FieldOfView* f = Guard(90, 0.1f);                        // 9 steps of 10 degrees, 10 rays
    f->edgeDstThreshold = 2;                                 // only the wall's end is an edge, not its slant
    Thing("Wall", {4, 0, 5}, kObstacleLayer, {6, 2, 0.5f});  // covers the right part of the cone
    Step();
    f->DrawFieldOfView();
    engine::Mesh* m = f->viewMesh.TryGet();
    const int points = m->vertexCount() - 1;
    EXPECT_GE(points, 11);
    EXPECT_LE(points, 12);
    // The refined pair brackets the wall's end (x = 1, first met on its side at about 10.8 degrees):
    // one point on the wall's end, one at full length just beside it.
    bool onEnd = false, besideEnd = false;
    for (const Vector3& v : m->vertices()) {
        if (std::fabs(v.x - 1.0f) < 0.05f && v.z > 4.7f && v.z < 5.3f) onEnd = true;
        float deg = std::atan2(v.x, v.z) * 57.29578f;
        if (std::fabs(v.magnitude() - 10.0f) < 1e-3f && deg > 10.3f && deg < 10.8f) besideEnd = true;
    }
    EXPECT_TRUE(onEnd);
    EXPECT_TRUE(besideEnd);
}

TEST_F(FieldOfViewTest, SeesOnlyTargetsInsideTheConeAndInTheOpen) {
    FieldOfView* f = Guard(180, 0.1f);
    Thing("Seen", {0, 0, 5}, kTargetLayer, {0.5f, 0.5f, 0.5f});
    Thing("Hidden", {-3, 0, 5}, kTargetLayer, {0.5f, 0.5f, 0.5f});
    Thing("Wall", {-1.8f, 0, 3}, kObstacleLayer, {2, 2, 0.5f});
    Thing("Edge", {5, 0, 0}, kTargetLayer, {0.5f, 0.5f, 0.5f});  // exactly at half the angle
    Thing("Behind", {0, 0, -5}, kTargetLayer, {0.5f, 0.5f, 0.5f});
    Step();
    std::vector<std::string> caught;
    f->onCatch = [&](const std::vector<engine::Ref<engine::Transform>>& list) {
        for (const auto& t : list) caught.push_back(t->gameObject()->name());
    };
    f->FindVisibleTargets();
    EXPECT_EQ(caught, std::vector<std::string>{"Seen"});
    ASSERT_EQ(f->visibleTargets.size(), 1u);
    EXPECT_TRUE(log->Contains("找到人物 \nSeen"));

    // Nothing in sight: the listener is not told.
    caught.clear();
    f->transform()->set_rotation(engine::Quaternion::Euler(0, 180, 0));
    Step();
    engine::Object::DestroyImmediate(SceneObject::Find("Behind"));
    f->FindVisibleTargets();
    EXPECT_TRUE(caught.empty());
    EXPECT_TRUE(f->visibleTargets.empty());
}

TEST_F(FieldOfViewTest, ClosingTheViewHidesTheFanAndForgetsTargets) {
    FieldOfView* f = Guard(90, 0.1f);
    Thing("Seen", {0, 0, 5}, kTargetLayer, {0.5f, 0.5f, 0.5f});
    Step();
    f->FindVisibleTargets();
    ASSERT_EQ(f->visibleTargets.size(), 1u);
    f->CloseView();
    EXPECT_FALSE(f->isSight);
    EXPECT_TRUE(f->visibleTargets.empty());
    EXPECT_FALSE(f->viewMeshFilter->gameObject()->activeSelf());
    f->OpenView();
    EXPECT_TRUE(f->isSight);
    EXPECT_TRUE(f->viewMeshFilter->gameObject()->activeSelf());
}

}  // namespace Tessor::test
