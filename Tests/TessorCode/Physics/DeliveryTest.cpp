/*
 * Builds small physics scenes in which child parts pass trigger entries, contacts and ray hits up
 * to a receiver on their root, and checks that each event arrives with the child that delivered
 * it. The fixture makes the root and two trigger parts; a test adds the receiver, drops bodies and
 * steps the simulation. The last two tests turn to BondConstraintParent, which moves and turns one
 * transform along with another from the relation they had at the first step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TessorCode/Physics/BondConstraintParent.h"
#include "TessorCode/Physics/PhysicsID.h"
#include "TessorCode/Physics/PhysicsParentDelivery.h"
#include "TessorCode/Physics/RayParentDelivery.h"
#include "Tests/Engine/Physics/PhysicsFixture.h"

namespace Tessor::test {

using engine::SceneObject;
using engine::Vector3;

namespace {
// Records the deliverer of each event, so a test can check both how often the root was told and by
// which part. Entries in triggers and others are pushed together, so the same index belongs to the
// same event.
struct ReceiverInDeliveryTest : engine::Behaviour,
                                IPhysicsTriggerEnter,
                                IPhysicsCollisionEnter,
                                IRayCollision {
    std::vector<PhysicsParentDelivery*> triggers, contacts;
    std::vector<engine::Collider*> others;
    std::vector<RayParentDelivery*> rays;
    void TriggerEnter1(engine::Collider* other, PhysicsParentDelivery* d) override {
        triggers.push_back(d);
        others.push_back(other);
    }
    void CollisionEnter1(const engine::Collision&, PhysicsParentDelivery* d) override {
        contacts.push_back(d);
    }
    void OnRayCollision(RayParentDelivery* d) override { rays.push_back(d); }
};
}  // namespace

class DeliveryTest : public engine::test::PhysicsTest {
protected:
    // A root with two parts: trigger volumes at x = -2 and x = 2, each forwarding.
    void SetUp() override {
        PhysicsTest::SetUp();
        root = SceneObject::Create("Building");
        // The order fixes the indices the tests rely on: parts[0] is the door at x = -2, parts[1]
        // the wall at x = 2.
        for (float x : {-2.0f, 2.0f}) {
            SceneObject* part = SceneObject::Create(x < 0 ? "Door" : "Wall", root->transform());
            part->transform()->set_position({x, 0, 0});
            auto* c = part->AddComponent<engine::BoxCollider>();
            c->set_isTrigger(true);
            parts.push_back(part->AddComponent<PhysicsParentDelivery>());
        }
    }
    // A body falling through the part at `x`.
    SceneObject* DropThrough(float x) {
        SceneObject* o = Box({x, 3, 0});
        // Without gravity the body keeps its downward speed of 10 and crosses the volume at y = 0
        // once.
        o->GetComponent<engine::Rigidbody>()->set_useGravity(false);
        o->GetComponent<engine::Rigidbody>()->set_velocity({0, -10, 0});
        return o;
    }
    SceneObject* root = nullptr;
    std::vector<PhysicsParentDelivery*> parts;
};

TEST_F(DeliveryTest, EachChildEntryReachesTheRootOnceWithTheDeliveringChild) {
    auto* rec = root->AddComponent<ReceiverInDeliveryTest>();
    SceneObject* a = DropThrough(-2);
    SceneObject* b = DropThrough(2);
    Steps(60);
    // Two bodies through one part each give two events; staying inside a volume adds none.
    ASSERT_EQ(rec->triggers.size(), 2u);
    EXPECT_NE(rec->triggers[0], rec->triggers[1]);
    for (size_t i = 0; i < 2; ++i) {
        PhysicsParentDelivery* d = rec->triggers[i];
        // The order in which the two entries arrive is left open, so each is matched to its body
        // through its deliverer.
        EXPECT_TRUE(d == parts[0] || d == parts[1]);
        // The other collider is the body that went through that part.
        SceneObject* expected = d == parts[0] ? a : b;
        EXPECT_EQ(rec->others[i]->gameObject(), expected);
    }
}

TEST_F(DeliveryTest, WithoutAReceiverNothingIsForwardedAndLaterEventsLookAgain) {
    DropThrough(-2);
    Steps(60);  // nobody listens: no error, nothing cached
    auto* first = root->AddComponent<ReceiverInDeliveryTest>();
    DropThrough(-2);
    Steps(60);
    // Only the second body counts: the entry made while nobody listened is not kept and delivered
    // later.
    EXPECT_EQ(first->triggers.size(), 1u);
    // The cached receiver is destroyed: the next entry finds the new one, never the old.
    engine::Object::DestroyImmediate(first);
    auto* second = root->AddComponent<ReceiverInDeliveryTest>();
    DropThrough(-2);
    Steps(60);
    ASSERT_EQ(second->triggers.size(), 1u);
    EXPECT_EQ(second->triggers[0], parts[0]);
}

TEST_F(DeliveryTest, ContactsAndRayHitsOnAPartReachTheRoot) {
    auto* rec = root->AddComponent<ReceiverInDeliveryTest>();
    SceneObject* solid = SceneObject::Create("Roof", root->transform());
    solid->transform()->set_position({0, -3, 0});
    // Centred at y = -3 and 1 high, so its top face is at y = -2.5. It is no trigger, so the
    // falling ball lands on it and raises a collision.
    solid->AddComponent<engine::BoxCollider>()->set_size({4, 1, 4});
    auto* roof = solid->AddComponent<PhysicsParentDelivery>();
    auto* rayPart = solid->AddComponent<RayParentDelivery>();
    SceneObject* ball = Box({0, -1, 0});
    Steps(60);
    ASSERT_EQ(rec->contacts.size(), 1u);
    EXPECT_EQ(rec->contacts[0], roof);

    // Removed at once, because the ball rests on the roof and would stop the ray cast from above.
    engine::Object::DestroyImmediate(ball);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 20,
                                         engine::Physics::DefaultRaycastLayers,
                                         engine::QueryTriggerInteraction::Ignore));
    auto* delivery = hit.collider->GetComponent<RayParentDelivery>();
    ASSERT_EQ(delivery, rayPart);
    // The receiver is handed the delivery component itself, so the hit and the arguments must be
    // filled in before Execute.
    delivery->hit3D = hit;
    delivery->rayArgs = "3";
    delivery->Execute();
    ASSERT_EQ(rec->rays.size(), 1u);
    EXPECT_EQ(rec->rays[0]->rayArgs, "3");
    // Roof centre -3 plus half its height of 1 gives -2.5.
    EXPECT_NEAR(rec->rays[0]->hit3D.point.y, -2.5f, 1e-3f);
}

TEST_F(DeliveryTest, BondFollowsTheSourceOnFreeAxesAndKeepsItsRelativeTurn) {
    SceneObject* src = SceneObject::Create("Source");
    SceneObject* follower = SceneObject::Create("Follower");
    follower->transform()->set_position({1, 2, 3});
    follower->transform()->set_rotation(engine::Quaternion::Euler(0, 30, 0));
    auto* bond = SceneObject::Create("Bond")->AddComponent<BondConstraintParent>();
    bond->constraint = follower->transform();
    bond->source = src->transform();
    bond->isIgnoreY = true;
    // The first step records the starting offset (1, 2, 3) and relative turn, so it has to run
    // before the source moves.
    Step();
    src->transform()->set_position({10, 50, -5});
    src->transform()->set_rotation(engine::Quaternion::Euler(0, 90, 0));
    Step();
    Vector3 p = follower->transform()->position();
    // Source 10 + offset 1 = 11, and on z -5 + 3 = -2. The offset stays along the world axes:
    // turned with the source's yaw of 90 it would become (3, 2, -1) and give x = 13.
    EXPECT_NEAR(p.x, 11, 1e-4f);
    EXPECT_NEAR(p.y, 2, 1e-4f) << "height kept";
    EXPECT_NEAR(p.z, -2, 1e-4f);
    // The starting yaw of 30 plus the source's turn of 90.
    EXPECT_NEAR(follower->transform()->eulerAngles().y, 120, 1e-3f);
}

// A source that starts turned: the follower keeps its starting rotation, then
// turns with the source's turns (yaw 90 start, follower at 30: a +30 turn of the
// source brings the follower to 60).
TEST_F(DeliveryTest, BondWithASourceThatStartsTurnedKeepsTheRelativeTurn) {
    SceneObject* src = SceneObject::Create("Source");
    src->transform()->set_rotation(engine::Quaternion::Euler(0, 90, 0));
    SceneObject* follower = SceneObject::Create("Follower");
    // The pitch of 10 makes the order of rotations matter, which two plain yaws would not show.
    follower->transform()->set_rotation(engine::Quaternion::Euler(10, 30, 0));
    auto* bond = SceneObject::Create("Bond")->AddComponent<BondConstraintParent>();
    bond->constraint = follower->transform();
    bond->source = src->transform();
    Step();
    // The first step must leave the follower as it was, not add the yaw of 90 the source already
    // had.
    EXPECT_LT(
        engine::Quaternion::Angle(follower->transform()->rotation(), engine::Quaternion::Euler(10, 30, 0)),
        0.01f);
    src->transform()->set_rotation(engine::Quaternion::Euler(0, 120, 0));
    Step();
    // The source's turn since the start (120 - 90 = 30) goes on the left, so it is applied about
    // the world's up axis to the follower's starting rotation.
    const engine::Quaternion want =
        engine::Quaternion::Euler(0, 30, 0) * engine::Quaternion::Euler(10, 30, 0);
    EXPECT_LT(engine::Quaternion::Angle(follower->transform()->rotation(), want), 0.01f);
}

}  // namespace Tessor::test
