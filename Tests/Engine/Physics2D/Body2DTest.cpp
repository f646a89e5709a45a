/*
 * Runs the 2D physics through many small time steps and checks speeds, landing, collision
 * callbacks, ignored pairs and raycasts. The tests build their own scene objects, advance time
 * with Step and then read the transforms, so a pass also shows that body motion is written back to
 * the scene.
 */
#include "Engine/Core/Behaviour.h"
#include "Engine/Physics2D/Collider2D.h"
#include "Engine/Physics2D/Collision2D.h"
#include "Engine/Physics2D/Physics2D.h"
#include "Engine/Physics2D/Rigidbody2D.h"
#include "Tests/Support/EngineTest.h"

namespace engine::test {

namespace {
struct Rec2D : Behaviour, Behaviour2DCallbacks {
    int enter = 0;
    void OnCollisionEnter2D(const Collision2D&) override { ++enter; }
};
}  // namespace

class Physics2DTest : public EngineTest {};

TEST_F(Physics2DTest, ImpulseGivesTheExpectedVelocity) {
    SceneObject* o = SceneObject::Create("Ball");
    o->AddComponent<CircleCollider2D>();
    auto* rb = o->AddComponent<Rigidbody2D>();
    rb->set_mass(2);
    rb->set_gravityScale(0);
    // An impulse acts at once: 6 / 2 (mass) = 3, readable before any step. With no gravity, 50
    // steps of 0.02 s make 1 s, so x ends at 3.
    rb->AddForce({6, 0}, ForceMode2D::Impulse);
    EXPECT_NEAR(rb->velocity().x, 3, 1e-4f);
    Step(50, 0.02f);
    EXPECT_NEAR(o->transform()->position().x, 3, 1e-3f);
}

TEST_F(Physics2DTest, BodiesLandAndIgnoredPairsPassThrough) {
    SceneObject* ground = SceneObject::Create("Ground");
    ground->transform()->set_position({0, -0.5f, 0});
    auto* gc = ground->AddComponent<BoxCollider2D>();
    // The box is 1 high and centred at y = -0.5, so its top lies at y = 0 and A comes to rest with
    // its centre at 0.5.
    gc->set_size({20, 1});
    SceneObject* a = SceneObject::Create("A");
    a->transform()->set_position({0, 2, 0});
    a->AddComponent<BoxCollider2D>();
    a->AddComponent<Rigidbody2D>();
    auto* rec = a->AddComponent<Rec2D>();
    SceneObject* b = SceneObject::Create("B");
    b->transform()->set_position({3, 2, 0});
    auto* bc = b->AddComponent<BoxCollider2D>();
    b->AddComponent<Rigidbody2D>();
    // Set as (bc, gc) but queried below as (gc, bc): the order of the pair must not matter.
    Physics2D::IgnoreCollision(bc, gc);
    Step(100, 0.02f);
    EXPECT_NEAR(a->transform()->position().y, 0.5f, 0.03f);
    EXPECT_EQ(rec->enter, 1);
    EXPECT_LT(b->transform()->position().y, -5);
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(gc, bc));
    RaycastHit2D hit = Physics2D::Raycast({0, 5}, {0, -1});
    EXPECT_EQ(hit.collider, a->GetComponent<Collider2D>());
}

}  // namespace engine::test
