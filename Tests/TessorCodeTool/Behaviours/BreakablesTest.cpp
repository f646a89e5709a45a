/*
 * Exercises breakable walls, meshes cut by a texture's transparency and soft bodies that wobble.
 * Each test builds its objects in code, advances the physics fixture by steps or seconds, and then
 * reads the meshes, bodies and components that result. For walls, damage lowers the hit points
 * until the whole model is swapped for its pieces, which are pushed apart and may shrink away. For
 * soft bodies, a private mesh copy is deformed while the source stays untouched, and ownership of
 * that copy is checked when the component or its object goes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/Primitive.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/Texture.h"
#include "TessorCodeTool/Behaviours/Breakables/BrokenConstruction.h"
#include "TessorCodeTool/Behaviours/Breakables/MeshTextureSub.h"
#include "TessorCodeTool/Behaviours/Breakables/OUChipDestroy.h"
#include "TessorCodeTool/Behaviours/Breakables/SoftBody.h"
#include "Tests/Engine/Physics/PhysicsFixture.h"

namespace Tessor::test {

using engine::SceneObject;
using engine::Vector3;
using World::BrokenConstruction;

class BreakablesTest : public engine::test::PhysicsTest {
protected:
    // A wall with a whole model and two prepared pieces, set up before it wakes.
    BrokenConstruction* Wall(bool disappear) {
        SceneObject* go = SceneObject::Create("Wall");
        // The object stays inactive until its fields are set, so that waking finds the model, the
        // pieces and the options in place.
        go->SetActive(false);
        go->AddComponent<engine::BoxCollider>();
        SceneObject* whole = engine::CreatePrimitive(engine::PrimitiveType::Cube);
        whole->transform()->SetParent(go->transform());
        SceneObject* pieces = SceneObject::Create("Pieces", go->transform());
        // The pieces sit on opposite sides of the centre, so an outward push gives them opposite x
        // velocities.
        for (float x : {-0.25f, 0.25f}) {
            SceneObject* p = SceneObject::Create("Piece", pieces->transform());
            p->transform()->set_position({x, 0, 0});
            p->AddComponent<engine::MeshFilter>()->set_sharedMesh(engine::Mesh::Builtin("Cube"));
            // Layer 5 differs from the default, so the move to layer 0 on breaking can be seen.
            p->set_layer(5);
        }
        auto* b = go->AddComponent<BrokenConstruction>();
        b->origin = whole;
        b->broken = pieces;
        b->isCenterBroken = true;
        b->forceSpeed = 5;
        b->isDisappear = disappear;
        go->SetActive(true);
        return b;
    }
};

TEST_F(BreakablesTest, BreaksOnTheThirdAttackAndIgnoresTheFourth) {
    BrokenConstruction* b = Wall(false);
    EXPECT_FALSE(b->broken->activeSelf());
    EXPECT_TRUE(b->origin->activeSelf());
    int told = 0;
    b->onBroken = [&] { ++told; };
    // The wall starts with 5 hit points: three hits of 2 leave 3, 1 and -1, and it breaks on the
    // third. A fourth that still counted would leave -3.
    b->OnAttackSelf("2");
    b->OnAttackSelf("2");
    EXPECT_FALSE(b->isBroken);
    b->OnAttackSelf("2");
    EXPECT_TRUE(b->isBroken);
    b->OnAttackSelf("2");
    EXPECT_EQ(b->hp, -1);
    EXPECT_EQ(told, 1);
    b->OnAttackSelf("two");  // not a number: refused
    EXPECT_TRUE(log->Contains("not a whole number", engine::LogType::Error));

    EXPECT_FALSE(b->origin->activeSelf());
    EXPECT_TRUE(b->broken->activeSelf());
    EXPECT_FALSE(b->GetComponent<engine::Collider>()->enabled());
    Steps(2);
    for (engine::Transform* piece : b->broken->transform()->children()) {
        SceneObject* p = piece->gameObject();
        EXPECT_EQ(p->layer(), 0) << "the layer Default";
        ASSERT_NE(p->GetComponent<engine::Rigidbody>(), nullptr);
        EXPECT_TRUE(p->GetComponent<engine::MeshCollider>()->convex());
        // Pushed outward from the centre.
        float vx = p->GetComponent<engine::Rigidbody>()->velocity().x;
        // Velocity and offset from the centre must have the same sign, so their product is
        // positive for both pieces.
        EXPECT_GT(vx * piece->localPosition().x, 0.0f);
    }
}

TEST_F(BreakablesTest, PiecesStayOneSecondThenShrinkAndGo) {
    BrokenConstruction* b = Wall(true);
    // Damage of 5 uses up the hit points in one blow and starts the one-second wait.
    b->SetHurt(5);
    engine::Transform* piece = b->broken->transform()->children()[0];
    // The Ref turns null when the piece is destroyed, whereas the raw pointer must not be used
    // after that.
    engine::Ref<SceneObject> ref(piece->gameObject());
    StepSeconds(0.95f);
    EXPECT_EQ(piece->localScale(), Vector3::one);
    StepSeconds(0.2f);  // about 0.15 s of shrinking at 2 a second
    // Shrinking for 0.15 s at 2 a second takes off 0.3, leaving 0.7.
    EXPECT_NEAR(piece->localScale().x, 0.7f, 0.05f);
    StepSeconds(0.2f);
    // After 0.35 s of shrinking the scale would still be 0.3, so the piece is removed before it
    // reaches zero.
    EXPECT_TRUE(ref.IsNull());
}

TEST_F(BreakablesTest, SubTextureMeshDropsTrianglesOnTransparentVertices) {
    struct Case {
        int x, y;  // the transparent texel
        // This counts triangle indices, three to a triangle: 0 means both triangles are gone and 3
        // means one is left.
        size_t trianglesLeft;
    };
    // Vertex 0 at uv (0, 0) is in both triangles; vertex 1 at (1, 0) only in the first.
    for (Case c : {Case{0, 0, 0}, Case{1, 0, 3}}) {
        auto* mesh = new engine::Mesh("Quad");
        mesh->set_vertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        // Using 0.99 instead of 1 keeps each corner inside the 2 by 2 picture: 0.99 * 2 = 1.98
        // falls in texel 1, while 1.0 would land just past the last one.
        mesh->set_uv({{0, 0}, {0.99f, 0}, {0.99f, 0.99f}, {0, 0.99f}});
        mesh->set_triangles({0, 1, 2, 0, 2, 3});
        SceneObject* go = SceneObject::Create("Decal");
        auto* mf = go->AddComponent<engine::MeshFilter>();
        mf->set_sharedMesh(mesh);
        engine::Texture2D pic(2, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                pic.SetPixel(x, y, engine::Color(1, 1, 1, (x == c.x && y == c.y) ? 0 : 1));
        // The last argument is the alpha limit: the clear texel at 0 is below 0.1 and the opaque
        // ones at 1 are above it.
        ASSERT_TRUE(MeshTextureSub::SubTextureMesh(mf, &pic, 0.1f));
        EXPECT_EQ(mf->mesh()->triangles().size(), c.trianglesLeft);
        engine::Object::DestroyImmediate(mesh);
    }
    EXPECT_FALSE(MeshTextureSub::SubTextureMesh(nullptr, nullptr, 0.5f));
}

TEST_F(BreakablesTest, JellyVertexAtRestStaysAndABottomVertexNeverMoves) {
    SoftBody::JellyVertex v(0, {1, 2, 3});
    // The vertex is already at the point it is pulled towards, so there is nothing to move it.
    v.Shake({1, 2, 3}, 1, 1, 0.78f);
    EXPECT_EQ(v.position, Vector3(1, 2, 3));

    SceneObject* go = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    auto* soft = go->AddComponent<SoftBody>();
    // The source is fetched before the first step, because the filter shows the soft body's copy
    // afterwards.
    engine::Mesh* source = go->GetComponent<engine::MeshFilter>()->sharedMesh();
    Steps(1);
    engine::Mesh* shown = soft->shownMesh();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, source) << "a private copy is shown";
    go->transform()->set_position({2, 0, 0});  // the jelly lags behind
    Steps(1);
    const auto& src = source->vertices();
    const auto& now = shown->vertices();
    bool topMoved = false;
    for (size_t i = 0; i < src.size(); ++i) {
        // The built-in cube reaches from -0.5 to 0.5, so limits of 0.49 pick out its bottom and
        // top faces. Vertices are in local space: an unchanged bottom vertex has travelled with
        // the object, while a changed top one trails behind.
        if (src[i].y < -0.49f) {
            EXPECT_EQ(now[i], src[i]) << "bottom vertex " << i;
        } else if (src[i].y > 0.49f && (now[i] - src[i]).magnitude() > 0.1f) {
            topMoved = true;
        }
    }
    EXPECT_TRUE(topMoved);
    Steps(300);  // settles back on its rest shape
    for (size_t i = 0; i < src.size(); ++i)
        EXPECT_NEAR((shown->vertices()[i] - src[i]).magnitude(), 0, 1e-3f);
}

TEST_F(BreakablesTest, FlatOrBrokenMeshesStayFinite) {
    // A plane has no height, so its top and bottom coincide, and dividing by that height would
    // give values that are not finite.
    SceneObject* go = engine::CreatePrimitive(engine::PrimitiveType::Plane);
    go->AddComponent<SoftBody>();
    Steps(1);
    go->transform()->set_position({0, 0, 3});
    Steps(20);
    for (const Vector3& v : go->GetComponent<engine::MeshFilter>()->sharedMesh()->vertices())
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));

    auto* nanMesh = new engine::Mesh("Bad");
    nanMesh->set_vertices({{0, 0, 0}, {NAN, 1, 0}, {1, 1, 0}});
    SceneObject* bad = SceneObject::Create("Bad");
    bad->AddComponent<engine::MeshFilter>()->set_sharedMesh(nanMesh);
    bad->AddComponent<SoftBody>();
    Steps(3);
    const auto& vs = bad->GetComponent<engine::MeshFilter>()->sharedMesh()->vertices();
    // Vertex 1 holds the NaN. Vertex 2 must stay finite, which shows that the bad value does not
    // spread through the mesh.
    EXPECT_TRUE(std::isfinite(vs[2].x) && std::isfinite(vs[2].y));
    engine::Object::DestroyImmediate(bad);
    engine::Object::DestroyImmediate(nanMesh);

    // An object without a mesh filter gets an error in the log and no wobble.
    SceneObject::Create("Empty")->AddComponent<SoftBody>();
    Steps(1);
    EXPECT_TRUE(log->Contains("no mesh to wobble", engine::LogType::Error));
}

// Broken is reflected (the GM console can call it): a second call, or one from
// the onBroken listener, does nothing.
TEST_F(BreakablesTest, BrokenRunsOnceWhoeverCallsIt) {
    BrokenConstruction* b = Wall(true);
    int told = 0;
    b->onBroken = [&] {
        ++told;
        // The wall has to count as broken before its listener is told, or this call would recurse
        // without end.
        b->Broken();  // from its own listener
    };
    b->Broken();
    Steps(1);
    std::vector<engine::Vector3> speeds;
    for (engine::Transform* piece : b->broken->transform()->children())
        speeds.push_back(piece->gameObject()->GetComponent<engine::Rigidbody>()->velocity());
    b->Broken();
    EXPECT_EQ(told, 1);
    for (engine::Transform* piece : b->broken->transform()->children()) {
        // A second run would have added another component of each kind to the pieces.
        EXPECT_EQ(piece->gameObject()->GetComponents<OUChipDestroy>().size(), 1u);
        EXPECT_EQ(piece->gameObject()->GetComponents<engine::Rigidbody>().size(), 1u);
    }
    size_t i = 0;
    // No step runs between the two readings, so gravity cannot change the speeds and they can be
    // compared exactly.
    for (engine::Transform* piece : b->broken->transform()->children())
        EXPECT_EQ(piece->gameObject()->GetComponent<engine::Rigidbody>()->velocity(),
                  speeds[i++]);  // not pushed again
}

// Removing the wobble (the component alone, or after it ran) gives the
// object its original mesh back; destroying the whole object frees the copy.
TEST_F(BreakablesTest, RemovingASoftBodyGivesTheOriginalMeshBack) {
    SceneObject* go = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    auto* filter = go->GetComponent<engine::MeshFilter>();
    engine::Mesh* original = filter->sharedMesh();
    auto* soft = go->AddComponent<SoftBody>();
    Steps(2);
    engine::Ref<engine::Mesh> copy(soft->shownMesh());
    ASSERT_FALSE(copy.IsNull());
    ASSERT_EQ(filter->sharedMesh(), copy.TryGet());
    // Destroy takes effect later in the frame loop, hence the step before the filter and the copy
    // are checked.
    engine::Object::Destroy(soft);
    Steps(1);
    EXPECT_EQ(filter->sharedMesh(), original);
    EXPECT_TRUE(copy.IsNull()) << "the copy is freed";

    auto* again = go->AddComponent<SoftBody>();
    Steps(1);
    engine::Ref<engine::Mesh> second(again->shownMesh());
    // This time the whole object goes at once, and the second copy must be freed with it instead
    // of being left without an owner.
    engine::Object::DestroyImmediate(go);
    EXPECT_TRUE(second.IsNull());
}

}  // namespace Tessor::test
