#include <cmath>

#include "Engine/Core/Behaviour.h"
#include "Engine/Physics/Collision.h"
#include "Tests/Engine/Physics/PhysicsFixture.h"

namespace engine::test {

TEST_F(PhysicsTest, FreeFallMatchesTheAnalyticValue) {
    SceneObject* o = Box({0, 100, 0});
    Rigidbody* rb = o->GetComponent<Rigidbody>();
    rb->set_angularDrag(0);
    Steps(50);  // 1 s
    // Semi-implicit Euler: y = y0 - g * dt^2 * n(n+1)/2.
    float dt = 0.02f;
    float expected = 100.0f - 9.81f * dt * dt * 50 * 51 / 2;
    EXPECT_NEAR(o->transform()->position().y, expected, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
}

TEST_F(PhysicsTest, ImpulseAndVelocityChangeGiveTheExpectedDelta) {
    struct Case {
        ForceMode mode;
        float mass;
        float expectedDv;
    } cases[] = {{ForceMode::Impulse, 4, 2.5f},
                 {ForceMode::VelocityChange, 4, 10},
                 {ForceMode::Force, 4, 10 * 0.02f / 4},
                 {ForceMode::Acceleration, 4, 10 * 0.02f}};
    for (const Case& c : cases) {
        SceneObject* o = Box({0, 10, 0}, c.mass);
        Rigidbody* rb = o->GetComponent<Rigidbody>();
        rb->set_useGravity(false);
        rb->AddForce({10, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-4f) << static_cast<int>(c.mode);
        Object::DestroyImmediate(o);
    }
}

TEST_F(PhysicsTest, KinematicBodiesIgnoreForcesAndGravity) {
    Ground();
    SceneObject* o = Box({0, 5, 0});
    Rigidbody* rb = o->GetComponent<Rigidbody>();
    rb->set_isKinematic(true);
    rb->AddForce({100, 0, 0}, ForceMode::Impulse);
    Steps(20);
    EXPECT_NEAR(o->transform()->position().x, 0, 1e-5f);
    EXPECT_NEAR(o->transform()->position().y, 5, 1e-5f);
    // It follows its transform.
    o->transform()->set_position({3, 5, 0});
    Steps(1);
    EXPECT_NEAR(o->transform()->position().x, 3, 1e-5f);
}

TEST_F(PhysicsTest, BoxRestsOnGroundAndHeavyBodyThrownLandsAndSettles) {
    Ground();
    SceneObject* box = Box({0, 0.5f, 0});
    SceneObject* tank = Box({5, 1, 0}, 1500, {2, 1, 3});
    tank->GetComponent<Rigidbody>()->AddForce(Vector3(-1, 2, 0) * 6000, ForceMode::Impulse);
    Steps(400);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f);
    EXPECT_LT(box->GetComponent<Rigidbody>()->velocity().magnitude(), 0.05f);
    Rigidbody* t = tank->GetComponent<Rigidbody>();
    EXPECT_LT(t->velocity().magnitude(), 0.1f);
    float y = tank->transform()->position().y;
    EXPECT_TRUE(std::fabs(y - 0.5f) < 0.05f || std::fabs(y - 1.0f) < 0.05f || std::fabs(y - 1.5f) < 0.05f)
        << y;
}

// A box at rest falls asleep after a while under the default threshold, stays
// awake under 0, and a refused threshold leaves the one set before.
TEST_F(PhysicsTest, BodiesAtRestSleepUnlessTheirThresholdIsZero) {
    Ground();
    Rigidbody* sleeper = Box({-2, 0.5f, 0})->GetComponent<Rigidbody>();
    Rigidbody* awake = Box({2, 0.5f, 0})->GetComponent<Rigidbody>();
    awake->set_sleepThreshold(0);
    awake->set_sleepThreshold(-1);
    awake->set_sleepThreshold(NAN);
    EXPECT_EQ(awake->sleepThreshold(), 0.0f);
    EXPECT_EQ(log->Count(LogType::Error), 2);
    Steps(200);  // 4 s: Bullet puts a body at rest for 2 s to sleep
    EXPECT_TRUE(sleeper->IsSleeping());
    EXPECT_FALSE(awake->IsSleeping());
}

TEST_F(PhysicsTest, BadInputIsRefusedWithAnErrorAndNeverGivesNaN) {
    SceneObject* o = Box({0, 3, 0});
    Rigidbody* rb = o->GetComponent<Rigidbody>();
    rb->set_mass(-2);
    rb->set_mass(0);
    EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
    rb->set_velocity({NAN, 0, 0});
    rb->AddForce({INFINITY, 0, 0});
    SceneObject* s = SceneObject::Create("Zero");
    s->AddComponent<SphereCollider>()->set_radius(0);
    Steps(5);
    EXPECT_TRUE(std::isfinite(o->transform()->position().x));
    EXPECT_TRUE(std::isfinite(o->transform()->position().y));
    EXPECT_GE(log->Count(LogType::Error), 5);
}

}  // namespace engine::test

namespace engine::test {

// A 0.5-unit box at 100 units per second moves 2 units per step: discretely it
// passes a 0.2-unit wall between two steps; swept, it stops at the wall.
TEST_F(PhysicsTest, ContinuousBodiesStopAtAThinWallThatDiscreteOnesPassThrough) {
    for (auto mode : {CollisionDetectionMode::Discrete, CollisionDetectionMode::Continuous}) {
        SceneObject* wall = SceneObject::Create("Wall");
        wall->transform()->set_position({0, 0, 5.1f});
        wall->AddComponent<BoxCollider>()->set_size({10, 10, 0.2f});
        SceneObject* box = Box({0, 0, 0}, 1.0f, Vector3(0.5f, 0.5f, 0.5f));
        auto* rb = box->GetComponent<Rigidbody>();
        rb->set_useGravity(false);
        rb->set_collisionDetectionMode(mode);
        EXPECT_EQ(rb->collisionDetectionMode(), mode);
        rb->set_velocity({0, 0, 100});
        Steps(10);
        float z = box->transform()->position().z;
        if (mode == CollisionDetectionMode::Discrete)
            EXPECT_GT(z, 6.0f) << "a discrete body was expected to pass";
        else
            EXPECT_LT(z, 5.1f) << "a continuous body passed the wall";
        Object::DestroyImmediate(box);
        Object::DestroyImmediate(wall);
    }
}

}  // namespace engine::test

namespace engine::test {

// Two touching bodies whose colliders grow in the same frames (tanks taking a grow
// item): each scale change gives a collider a new shape while its body is in the
// world, and the broadphase looks at the other body while the first is put back.
TEST_F(PhysicsTest, AColliderGrowingOnABodyInContactKeepsTheWorldSound) {
    struct Case {
        const char* name;
        bool secondCollider;  // a compound body instead of a shape used directly
        float topAtFullSize;  // the body's highest point above its position at scale 2
    } cases[] = {{"one collider", false, 1.0f}, {"two colliders", true, 1.6f}};
    for (const Case& c : cases) {
        SceneObject* ground = Ground();
        SceneObject* neighbour = Box({1.2f, 0.5f, 0});
        SceneObject* grower = Box({0, 0.5f, 0});
        if (c.secondCollider) {
            SceneObject* part = SceneObject::Create("Part");
            part->transform()->SetParent(grower->transform(), false);
            part->transform()->set_localPosition({0, 0.5f, 0});
            part->AddComponent<SphereCollider>()->set_radius(0.3f);
        }
        Steps(5);
        for (int i = 1; i <= 20; ++i) {
            grower->transform()->set_localScale(Vector3::one * (1.0f + 0.05f * i));
            neighbour->transform()->set_localScale(Vector3::one * (1.0f + 0.02f * i));
            Steps(1);
            Physics::Raycast(Ray({0, 5, 0}, {0, -1, 0}), 10.0f);
        }
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Ray({0, 5, 0}, {0, -1, 0}), hit, 10.0f)) << c.name;
        EXPECT_NEAR(hit.point.y, grower->transform()->position().y + c.topAtFullSize, 0.05f) << c.name;
        Object::DestroyImmediate(grower);
        Object::DestroyImmediate(neighbour);
        Object::DestroyImmediate(ground);
        Steps(1);
    }
}

}  // namespace engine::test

namespace engine::test {

class FreshWorldTest : public PhysicsTest {
protected:
    // A pile of boxes dropped at angles onto the ground and onto each other;
    // returns every box's pose after two seconds and removes the pile.
    std::vector<float> DropAPile(int boxes) {
        std::vector<SceneObject*> made;
        SceneObject* g = SceneObject::Create("Ground");
        g->transform()->set_position({0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->set_size({100, 1, 100});
        made.push_back(g);
        for (int i = 0; i < boxes; ++i) {
            SceneObject* o = SceneObject::Create("Box");
            o->transform()->set_position({(i % 3) * 0.6f, 1.0f + i * 1.1f, (i % 2) * 0.4f});
            o->transform()->set_rotation(Quaternion::Euler(i * 17.0f, i * 29.0f, i * 7.0f));
            o->AddComponent<BoxCollider>();
            o->AddComponent<Rigidbody>();
            made.push_back(o);
        }
        Steps(100);
        std::vector<float> poses;
        for (SceneObject* o : made) {
            Vector3 p = o->transform()->position();
            Quaternion q = o->transform()->rotation();
            poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
        for (SceneObject* o : made) Object::DestroyImmediate(o);
        return poses;
    }
};

// The same objects made again, after others came and went, move exactly as the
// first time: a world that emptied starts without the history of the last.
TEST_F(FreshWorldTest, AWorldThatEmptiedSimulatesAsNew) {
    const std::vector<float> first = DropAPile(10);
    DropAPile(25);  // a different pile in between
    EXPECT_EQ(DropAPile(10), first);
}

}  // namespace engine::test
