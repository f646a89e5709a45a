// The Fortress chaser on a flat navigation mesh: it stops short of the tank it
// chases, picks the nearest tank, is held by a crate ahead and breaks it, and
// never carries a tank on its back for long.
#include <gtest/gtest.h>

#include "Engine/Core/Time.h"
#include "Game/Fortress/ChaserTank.h"
#include "Game/Fortress/NavRoad.h"
#include "Game/TankAI.h"
#include "TessorCodeTool/Behaviours/Breakables/BrokenConstruction.h"
#include "Tests/Game/GameTest.h"

using namespace engine;

namespace game::test {
namespace {

// Drives a ChaserTank through simulated seconds on a flat NavRoad and checks where it ends up and
// what it counted. SetUp builds the road first and then the chaser, with fixed speed, stopping
// distance and reach; the tests add targets, a crate or a rider and advance time in steps of 1/60
// s. The expected positions and times follow from those settings, so changing one of them means
// working out the checks again.
class ChaserTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        SceneObject* road = SceneObject::Create("Road");
        // The ground reaches 30 units from the origin, so even the tank placed at z = 29 stands on
        // it and is ruled out by distance alone.
        road->AddComponent<NavRoad>()->ground = Vector4(-30.0f, -30.0f, 30.0f, 30.0f);
        SceneObject* obj = SceneObject::Create("Chaser");
        obj->transform()->set_position({0.0f, 0.45f, 0.0f});
        auto* body = obj->AddComponent<Rigidbody>();
        body->set_isKinematic(true);
        body->set_useGravity(false);
        obj->AddComponent<BoxCollider>()->set_size({1.4f, 0.8f, 2.0f});
        chaser = obj->AddComponent<ChaserTank>();
        chaser->startDelay = 0.0f;
        chaser->waitUntilPassed = false;
        chaser->speed = 6.0f;
        chaser->stopDistance = 2.5f;
        chaser->chooseRadius = 20.0f;
    }
    // A tank held in place (kinematic) at `p`.
    TankAI* StillTank(const std::string& name, const Vector3& p) {
        TankAI* t = MakeTank<TankAI>(name, p);
        // MakeTank leaves the body dynamic; kinematic keeps contacts from pushing the target, so
        // the distance changes through the chaser's driving alone.
        t->rigidBody->set_isKinematic(true);
        return t;
    }
    float GroundDistance(BaseTank* t) const {
        Vector3 d = t->transform()->position() - chaser->transform()->position();
        d.y = 0.0f;
        return d.magnitude();
    }
    ChaserTank* chaser = nullptr;
};

TEST_F(ChaserTest, ChasesTheNearestTankAndStopsShortOfIt) {
    // From the origin the tanks are about 7.2, 10 and 29 units away; chooseRadius 20 leaves out
    // the last.
    TankAI* near = StillTank("Near", {4.0f, 0.45f, 6.0f});
    TankAI* far = StillTank("Far", {-8.0f, 0.45f, -6.0f});
    StillTank("OutOfReach", {0.0f, 0.45f, 29.0f});
    StepSeconds(4.0f, 1.0f / 60.0f);
    EXPECT_EQ(chaser->chased(), near);
    EXPECT_GT(chaser->plans, 0);
    EXPECT_LE(GroundDistance(near), 2.5f);
    // At speed 6 one step covers 0.1, so stopping on the first step within 2.5 leaves at least
    // 2.4; 2.3 adds some margin.
    EXPECT_GT(GroundDistance(near), 2.3f) << "it stops at the stopping distance, not in the tank";
    // The near one dies: it turns to the other tank in reach.
    near->Death();
    // The dead tank is still the closest, so it must be passed over. From the stopping point the
    // far tank is about 14.5 away, still inside the radius of 20.
    StepSeconds(1.0f, 1.0f / 60.0f);
    EXPECT_EQ(chaser->chased(), far);
}

TEST_F(ChaserTest, CrateAheadHoldsItUntilBroken) {
    TankAI* tank = StillTank("Tank", {0.0f, 0.45f, 12.0f});
    SceneObject* crateRoot = SceneObject::Create("Crate");
    crateRoot->transform()->set_position({0.0f, 0.0f, 5.0f});
    SceneObject* whole = SceneObject::Create("Body", crateRoot->transform());
    whole->transform()->set_localPosition({0.0f, 0.8f, 0.0f});
    // The 1.6 cube is centred at z = 5, so its near face is at 4.2. The chaser's hull reaches 1.0
    // ahead of its centre and meets it near z = 3.2, after roughly 0.53 s.
    whole->transform()->set_localScale({1.6f, 1.6f, 1.6f});
    whole->AddComponent<BoxCollider>();
    SceneObject* pieces = SceneObject::Create("Pieces", crateRoot->transform());
    pieces->SetActive(false);
    auto* crate = crateRoot->AddComponent<Tessor::World::BrokenConstruction>();
    crate->hp = 10;
    crate->origin = whole;
    crate->broken = pieces;
    crate->isAddCollider = false;
    // Two hits of 5 use up the 10 hp. With a hold of 1 s they fall at about 0.53 s and 1.53 s,
    // which is why the checks sit at 0.9, 1.4 and 2.4 s.
    chaser->crateDamage = 5;
    chaser->crateHold = 1.0f;
    StepSeconds(0.9f, 1.0f / 60.0f);
    EXPECT_EQ(chaser->cratesHit, 1);
    const float heldAt = chaser->transform()->position().z;
    EXPECT_LT(heldAt, 5.0f - 0.8f) << "it stands in front of the crate";
    EXPECT_FALSE(crate->isBroken);
    StepSeconds(0.5f, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(chaser->transform()->position().z, heldAt) << "blocked while the crate stands";
    StepSeconds(1.0f, 1.0f / 60.0f);
    EXPECT_EQ(chaser->cratesHit, 2);
    EXPECT_TRUE(crate->isBroken);
    StepSeconds(2.0f, 1.0f / 60.0f);
    EXPECT_GT(chaser->transform()->position().z, 5.0f) << "on its way once the crate broke";
    EXPECT_LE(GroundDistance(tank), 2.5f);
}

TEST_F(ChaserTest, TankOnItsBackIsShruggedOffWithinASecond) {
    // The goal is within reach, so without the rider the chaser would be driving.
    StillTank("Goal", {0.0f, 0.45f, 15.0f});
    // A tank on the hull would ride along.
    TankAI* rider = MakeTank<TankAI>("Rider", chaser->transform()->position() + Vector3(0.0f, 1.0f, 0.0f));
    const Vector3 dropped = rider->transform()->position();
    const float chaserZ = chaser->transform()->position().z;
    StepSeconds(0.9f, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(chaser->transform()->position().z, chaserZ) << "it stands still under a rider";
    // MakeTank turns gravity off, so the rider keeps its exact position until the chaser throws it
    // off.
    EXPECT_EQ(rider->transform()->position(), dropped);
    StepSeconds(1.0f, 1.0f / 60.0f);
    EXPECT_GT(std::abs(rider->transform()->position().x - chaser->transform()->position().x), 1.0f)
        << "shrugged off sideways";
    EXPECT_GE(chaser->longestRide, 1.0 - 1e-6);
    // Ride time grows by whole steps, so the one-second limit can be passed by up to one step of
    // 1/60 s; 1e-6 absorbs rounding.
    EXPECT_LE(chaser->longestRide, 1.0 + 1.0 / 60.0 + 1e-6);
    StepSeconds(3.0f, 1.0f / 60.0f);
    EXPECT_LE(chaser->longestRide, 1.0 + 1.0 / 60.0 + 1e-6) << "no second, longer ride";
}

}  // namespace
}  // namespace game::test
