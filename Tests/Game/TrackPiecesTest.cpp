// Track pieces and pick-ups acting on tanks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Engine/Animation/Animator.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Physics/Collision.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Game/Conveyor.h"
#include "Game/ElasticPlane.h"
#include "Game/ElasticSphere.h"
#include "Game/ItemBox.h"
#include "Game/ItemData.h"
#include "Game/Mine.h"
#include "Game/PlatformAttach.h"
#include "Game/SeparateAttach.h"
#include "Game/SpeedItem.h"
#include "Game/TankAI.h"
#include "Game/TankWheel.h"
#include "Game/Tornado.h"
#include "Game/WaterItem.h"
#include "Tests/Game/GameTest.h"

using namespace engine;

namespace game::test {
namespace {

// Tests here reach a piece in two ways: by stepping physics so that an overlap or contact calls
// it, or by calling its OnTriggerEnter or OnCollisionEnter directly. The direct way lets a test
// choose which collider of the tank arrives, and works at a distance from the piece.
class TrackPiecesTest : public GameTest {
protected:
    // A trigger volume of `size` at `position` carrying piece T.
    template <typename T>
    T* MakePiece(const Vector3& position, const Vector3& size) {
        // T goes on last, so it never exists without a trigger box of the right size and place on
        // its object.
        SceneObject* obj = SceneObject::Create("Piece");
        obj->transform()->set_position(position);
        auto* box = obj->AddComponent<BoxCollider>();
        box->set_size(size);
        box->set_isTrigger(true);
        return obj->AddComponent<T>();
    }
    // The root and the turret have separate colliders on separate objects. Several pieces accept
    // one and ignore the other, so a test must pass the one it means.
    static Collider* RootCollider(BaseTank* t) { return t->GetComponent<Collider>(); }
    static Collider* TurretCollider(BaseTank* t) { return t->tankUp->gameObject()->GetComponent<Collider>(); }
};

struct ConveyorCase {
    float vz;
    float stepDz;  // change of z per physics step of 0.02 s
};

class ConveyorTest : public TrackPiecesTest, public ::testing::WithParamInterface<ConveyorCase> {};

// The drag shows up as extra movement of -10 * 0.02 = -0.2 per step and does not build up in the
// velocity: if it did, the second step after set_velocity would be longer than the expected one.
TEST_P(ConveyorTest, DragsAlongMinusZUntilTheTankOutrunsIt) {
    auto* conveyor = MakePiece<Conveyor>(Vector3::zero, {20.0f, 20.0f, 20.0f});
    auto* tank = MakeTank<TankAI>("Tank");
    // The flag is set through the trigger overlap, which physics steps report, so the tank must
    // have entered before its speed is changed.
    Step(3, 0.02f);
    EXPECT_TRUE(tank->isConveyor);
    tank->rigidBody->set_velocity({0.0f, 0.0f, GetParam().vz});
    // This step lets the conveyor act on the new velocity; only the step after it is measured.
    Step(1, 0.02f);
    float z0 = tank->transform()->position().z;
    Step(1, 0.02f);
    EXPECT_NEAR(tank->transform()->position().z - z0, GetParam().stepDz, 1e-4f);
    // The whole log is searched, including the first three steps. That is why the message is
    // expected even in the 0.6 case, whose measured step has no drag.
    EXPECT_TRUE(log->Contains("添加力度(0.00, 0.00, -10.00)"));
    (void)conveyor;
}

INSTANTIATE_TEST_SUITE_P(Speeds, ConveyorTest,
                         ::testing::Values(ConveyorCase{0.6f, 0.6f * 0.02f},
                                           ConveyorCase{0.5f, 0.5f * 0.02f - 10.0f * 0.02f},
                                           ConveyorCase{-1.0f, -1.0f * 0.02f - 10.0f * 0.02f}));

TEST_F(TrackPiecesTest, ConveyorFlagClearsWhenTheTankLeaves) {
    MakePiece<Conveyor>(Vector3::zero, {4.0f, 4.0f, 4.0f});
    auto* tank = MakeTank<TankAI>("Tank");
    Step(3, 0.02f);
    ASSERT_TRUE(tank->isConveyor);
    // The box reaches 2 units from the origin, so 50 is far outside. Moving the transform does not
    // clear the flag by itself; the following steps have to report the exit.
    tank->transform()->set_position({50.0f, 0.0f, 0.0f});
    Step(3, 0.02f);
    EXPECT_FALSE(tank->isConveyor);
}

// Each elastic piece, hit through a real contact or trigger entry at 5 units per
// second: the tank leaves 1.4 times as fast the other way (the solver's stop of
// the tank must not count) or, for a sphere with a child, toward the child at 15.
struct ElasticCase {
    const char* name;
    bool sphere;
    bool trigger;
    bool withChild;
    // Expected velocity after the bounce: 5 * 1.4 = 7 straight back, or 15 along the unit vector
    // (0.6, 0, -0.8), which is (9, 0, -12).
    Vector3 out;
};

class ElasticTest : public TrackPiecesTest, public ::testing::WithParamInterface<ElasticCase> {
protected:
    // The piece sits 2.5 units ahead (+z) of the tank.
    void MakeElastic(const ElasticCase& c) {
        SceneObject* obj = SceneObject::Create("Elastic");
        obj->transform()->set_position({0.0f, 0.0f, 2.5f});
        if (c.sphere) {
            obj->AddComponent<SphereCollider>()->set_isTrigger(c.trigger);
            // A sphere without an animator logs an error, as a later test shows, so these spheres
            // get one with a single state.
            auto* anim = obj->AddComponent<Animator>();
            AnimatorState bounce;
            bounce.name = "tanqiu_01";
            anim->states = {bounce};
            if (c.withChild) {
                // The child is placed in world coordinates, so its parent's offset of 2.5 does not
                // shift it. From the touching point (0, 0, 1.5) it lies (12, 0, -16) away, a
                // distance of 20.
                SceneObject* child = SceneObject::Create("Target", obj->transform());
                // The tank touches the sphere at z = 1.5: from there the child lies along (0.6, 0, -0.8).
                child->transform()->set_position({12.0f, 0.0f, -14.5f});
            }
            // Added after the collider, the animator and the child, so whatever it reads from its
            // object is already there.
            obj->AddComponent<ElasticSphere>();
        } else {
            // A depth of 1 puts the near face at z = 2, as far from the tank as the sphere's near
            // side, so both shapes are hit after the same travel.
            auto* box = obj->AddComponent<BoxCollider>();
            box->set_size({10.0f, 10.0f, 1.0f});
            box->set_isTrigger(c.trigger);
            obj->AddComponent<ElasticPlane>();
        }
    }
};

TEST_P(ElasticTest, BouncesWithTheVelocityFromBeforeTheContact) {
    const ElasticCase& c = GetParam();
    MakeElastic(c);
    auto* tank = MakeTank<TankAI>("Tank");
    Step(1, 0.02f);
    tank->rigidBody->set_velocity({0.0f, 0.0f, 5.0f});
    // The tank meets the piece after 1.5 units, or 0.3 s at speed 5. One second covers the
    // approach and the bounce, and leaves time for a wrong second bounce to show.
    StepSeconds(1.0f, 0.02f);
    Vector3 v = tank->rigidBody->velocity();
    // A solid contact leaves a little of the solver's work in the result.
    float tol = c.trigger ? 1e-3f : 0.25f;
    EXPECT_NEAR(v.x, c.out.x, tol) << c.name;
    EXPECT_NEAR(v.z, c.out.z, tol) << c.name;
    EXPECT_NEAR(v.y, 0.0f, tol) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, ElasticTest,
    ::testing::Values(ElasticCase{"solid plane", false, false, false, {0.0f, 0.0f, -7.0f}},
                      ElasticCase{"trigger plane", false, true, false, {0.0f, 0.0f, -7.0f}},
                      ElasticCase{"solid sphere", true, false, false, {0.0f, 0.0f, -7.0f}},
                      ElasticCase{"trigger sphere", true, true, false, {0.0f, 0.0f, -7.0f}},
                      ElasticCase{
                          "sphere with a child", true, false, true, {0.6f * 15.0f, 0.0f, -0.8f * 15.0f}}),
    [](const auto& info) {
        // The parameter name becomes part of the test name, where GoogleTest accepts only letters,
        // digits and underscores, so the spaces are replaced.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

// Crash is called directly, so no collider or contact is involved and the bounce rule can be
// checked by itself.
TEST_F(TrackPiecesTest, SphereWithoutAnAnimatorBouncesAndLogsOnce) {
    auto* sphere = SceneObject::Create("Sphere")->AddComponent<ElasticSphere>();
    auto* tank = MakeTank<TankAI>("Tank");
    Step(1);
    tank->rigidBody->set_velocity({0.0f, 0.0f, 1.0f});
    sphere->Crash(tank);
    sphere->Crash(tank);
    // The two calls compound: 1 becomes -1.4, then 1.96. The sign returns to positive because the
    // direction was reversed twice.
    EXPECT_NEAR(tank->rigidBody->velocity().z, 1.96f, 1e-4f);
    // Both bounces work without the animator, but only the first one reports that it is missing.
    EXPECT_EQ(log->Count(LogType::Error), 1);
}

TEST_F(TrackPiecesTest, ElasticPlaneIgnoresATurretTouchingItAsATrigger) {
    // A trigger entry of the turret's collider alone is not the tank's root.
    auto* box = SceneObject::Create("Plane")->AddComponent<BoxCollider>();
    // The plate is 0.4 thick at height 3, so it spans 2.8 to 3.2. That is the height the turret is
    // raised to below, while the tank's root stays at 0.
    box->transform()->set_position({0.0f, 3.0f, 0.0f});
    box->set_size({2.0f, 0.4f, 2.0f});
    box->set_isTrigger(true);
    box->gameObject()->AddComponent<ElasticPlane>();
    auto* tank = MakeTank<TankAI>("Tank");
    tank->tankUp->set_localPosition({0.0f, 3.0f, 0.0f});
    tank->rigidBody->set_velocity({0.0f, 0.0f, 1.0f});
    Step(3, 0.02f);
    // A bounce would have left -1.4 here. In three steps the tank moves only 0.06 units, so the
    // turret is still over the plate when the check runs.
    EXPECT_NEAR(tank->rigidBody->velocity().z, 1.0f, 1e-4f);
}

TEST_F(TrackPiecesTest, TanksBetweenTwoElasticWallsStayUnderTheSpeedCapAndInside) {
    // Two solid planes 6 units apart: each bounce adds 40%, the cap holds the
    // speed and continuous collision keeps the tank between the walls.
    for (float z : {-3.0f, 3.0f}) {
        SceneObject* obj = SceneObject::Create("Wall");
        obj->transform()->set_position({0.0f, 0.0f, z});
        // At 10 units per second the tank covers 0.2 units a step, the whole thickness of a wall,
        // and more after a bounce.
        obj->AddComponent<BoxCollider>()->set_size({10.0f, 10.0f, 0.2f});
        obj->AddComponent<ElasticPlane>();
    }
    auto* tank = MakeTank<TankAI>("Tank");
    Step(1, 0.02f);
    tank->rigidBody->set_velocity({0.0f, 0.0f, 10.0f});
    float fastest = 0.0f;
    for (int i = 0; i < 300; ++i) {
        Step(1, 0.02f);
        fastest = std::max(fastest, tank->rigidBody->velocity().magnitude());
        // The limit is the wall's centre plane. ASSERT ends the test at the first frame outside,
        // since the later speeds of an escaped tank would mean nothing.
        ASSERT_LT(std::fabs(tank->transform()->position().z), 3.0f) << "left the walls at frame " << i;
    }
    // The cap applies before each physics step; a bounce may add its 40% after it.
    EXPECT_LE(fastest, tank->maxSpeed * 1.4f + 0.5f);
    // The start speed is 10 and one bounce makes about 14, so a peak above 12 proves that the tank
    // did bounce and the cap check was not passed by a slow tank.
    EXPECT_GT(fastest, 12.0f);
}

TEST_F(TrackPiecesTest, ATankBelowTheWorldDies) {
    auto* tank = MakeTank<TankWheel>("Player", {0.0f, 0.0f, 0.0f});
    auto* rival = MakeTank<TankAI>("Rival", {3.0f, 0.0f, 0.0f});
    // Gravity is switched on here by hand. The other tests have no ground under their tanks and
    // rely on them keeping their height.
    tank->rigidBody->set_useGravity(true);
    rival->rigidBody->set_useGravity(true);
    // With a gravity of 9.81 the fall is about 1.2 units after 0.5 s and about 19.6 after 2 s, so
    // the two checks lie well on either side of the limit at -5.
    StepSeconds(0.5f, 0.02f);
    EXPECT_FALSE(tank->isDead);
    StepSeconds(1.5f, 0.02f);  // past fallDeathY (-5) with nothing below
    EXPECT_TRUE(tank->isDead);
    EXPECT_TRUE(rival->isDead);
    // A dead tank's body is kinematic, so gravity and forces no longer move it.
    EXPECT_TRUE(tank->rigidBody->isKinematic());
}

// Mines and water both kill, but they differ in which collider counts: a mine also reacts to the
// turret, while water needs the root collider. The raised turret keeps the two apart.
class KillerTest : public TrackPiecesTest {
protected:
    // A rival whose turret sits 3 units up, so a small volume there touches the turret only.
    TankAI* MakeTallTank() {
        auto* tank = MakeTank<TankAI>("Tank");
        tank->tankUp->set_localPosition({0.0f, 3.0f, 0.0f});
        return tank;
    }
};

TEST_F(KillerTest, MineTouchedByTheTurretKillsTheTank) {
    // The mine spans heights 2.75 to 3.25, around the raised turret and away from the root at 0.
    MakePiece<Mine>({0.0f, 3.0f, 0.0f}, {0.5f, 0.5f, 0.5f});
    TankAI* tank = MakeTallTank();
    Step(3, 0.02f);
    EXPECT_TRUE(tank->isDead);
    // The text means "game over". The tests use it as the sign that a piece caused the kill.
    EXPECT_TRUE(log->Contains("游戏结束"));
}

TEST_F(KillerTest, WaterTouchedOnlyByTheTurretDoesNothing) {
    // Same place and size as the mine in the test above, so the different outcome comes from the
    // kind of piece alone.
    MakePiece<WaterItem>({0.0f, 3.0f, 0.0f}, {0.5f, 0.5f, 0.5f});
    TankAI* tank = MakeTallTank();
    Step(3, 0.02f);
    EXPECT_FALSE(tank->isDead);
    EXPECT_FALSE(log->Contains("游戏结束"));
}

TEST_F(KillerTest, WaterEnteredByTheRootColliderKills) {
    MakePiece<WaterItem>(Vector3::zero, {0.5f, 0.5f, 0.5f});
    TankAI* tank = MakeTallTank();
    Step(3, 0.02f);
    EXPECT_TRUE(tank->isDead);
}

TEST_F(KillerTest, SecondMineOnADeadTankLogsNothing) {
    auto* mine = SceneObject::Create("Mine")->AddComponent<Mine>();
    TankAI* tank = MakeTallTank();
    // The tank is killed without a piece, which must not log the message either, or the final
    // check would fail.
    tank->Death();
    // Both ways into the mine are tried, a trigger entry by the turret and a solid hit by the
    // root. Each has to notice that the tank is already dead.
    mine->OnTriggerEnter(TurretCollider(tank));
    Collision hit;
    hit.collider = RootCollider(tank);
    hit.gameObject = tank->gameObject();
    mine->OnCollisionEnter(hit);
    EXPECT_FALSE(log->Contains("游戏结束"));
}

TEST_F(TrackPiecesTest, TornadoReflectsItsHeadingAndFlingsTheTank) {
    SceneObject* obj = SceneObject::Create("Tornado");
    auto* tornado = obj->AddComponent<Tornado>();
    auto* rival = MakeTank<TankAI>("Rival");
    auto* renderer = rival->gameObject()->AddComponent<MeshRenderer>();
    // The emission colour starts at a known grey so that a flash, which would change it, can be
    // detected below.
    renderer->material()->SetColor("_EmissionColor", Color(0.5f, 0.5f, 0.5f, 1.0f));
    Collision hit;
    hit.gameObject = rival->gameObject();
    ContactPoint contact;
    // Reflecting the starting heading (0, 0, 1) about this normal gives (0, 0, 1) + (-1, 0, -1) =
    // (-1, 0, 0). The tornado turns that way and the tank leaves along it at 15.
    contact.normal = Vector3(-1.0f, 0.0f, -1.0f).normalized();
    hit.contacts.push_back(contact);
    tornado->OnCollisionEnter(hit);
    Vector3 v = rival->rigidBody->velocity();
    EXPECT_NEAR(v.x, -15.0f, 1e-3f);
    EXPECT_NEAR(v.z, 0.0f, 1e-3f);
    EXPECT_NEAR(obj->transform()->forward().x, -1.0f, 1e-4f);
    EXPECT_TRUE(log->Contains("反弹"));
    // A rival does not flash.
    Step(5, 0.02f);
    EXPECT_EQ(renderer->material()->GetColor("_EmissionColor").r, 0.5f);
}

TEST_F(TrackPiecesTest, TornadoMakesThePlayerFlash) {
    auto* tornado = SceneObject::Create("Tornado")->AddComponent<Tornado>();
    auto* player = MakeTank<TankWheel>("Player");
    Collision hit;
    hit.gameObject = player->gameObject();
    hit.contacts.push_back(ContactPoint{});
    // A head-on normal simply reverses the heading from (0, 0, 1) to (0, 0, -1), hence the -15
    // along z below.
    hit.contacts.back().normal = {0.0f, 0.0f, -1.0f};
    tornado->OnCollisionEnter(hit);
    // The flash is driven by frames, so shansuo is read after a few of them and not right after
    // the hit.
    Step(3, 0.02f);
    EXPECT_GT(player->shansuo, 0.0f);
    EXPECT_NEAR(player->rigidBody->velocity().z, -15.0f, 1e-3f);
}

TEST_F(TrackPiecesTest, SpeedStripAcceleratesWhateverTheMass) {
    SceneObject* obj = SceneObject::Create("Strip");
    // A yaw of 90 degrees turns the strip's forward axis to +x, so its push must appear in
    // velocity.x and not along the world's z.
    obj->transform()->set_eulerAngles({0.0f, 90.0f, 0.0f});
    auto* strip = obj->AddComponent<SpeedItem>();
    auto* tank = MakeTank<TankAI>("Tank");
    // With a mass of 5 an ordinary force of 30 would add only 30 / 5 * 0.02 = 0.12. The expected
    // 0.6 shows that 30 acts as an acceleration.
    tank->rigidBody->set_mass(5.0f);
    // The turret's collider is ignored. The step after it is needed because a push takes effect in
    // the physics step, so a wrong one would show only then.
    strip->OnTriggerEnter(TurretCollider(tank));
    Step(1, 0.02f);
    EXPECT_NEAR(tank->rigidBody->velocity().x, 0.0f, 1e-5f);
    strip->OnTriggerEnter(RootCollider(tank));
    Step(1, 0.02f);
    EXPECT_NEAR(tank->rigidBody->velocity().x, 30.0f * 0.02f, 1e-4f);
    EXPECT_TRUE(log->Contains("施加力度-加速带"));
}

TEST_F(TrackPiecesTest, PlatformCarriesRidersUntilReleased) {
    auto* platform = MakePiece<PlatformAttach>({0.0f, 10.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    auto* release = SceneObject::Create("Release")->AddComponent<SeparateAttach>();
    release->attach = platform;
    // The tank stands far from the platform's box, so physics reports no overlap and the direct
    // calls below are what attach and release it.
    auto* tank = MakeTank<TankAI>("Tank", {20.0f, 0.0f, 0.0f});

    // The turret's collider is enough to board, yet it is the tank's root that becomes the
    // platform's child.
    platform->OnTriggerEnter(TurretCollider(tank));
    ASSERT_EQ(platform->wheel.size(), 1u);
    EXPECT_EQ(tank->transform()->parent(), platform->transform());
    // Attaching keeps the world position; the tank must not jump by the platform's own offset.
    EXPECT_NEAR(tank->transform()->position().x, 20.0f, 1e-4f);
    Step(2, 0.02f);
    EXPECT_EQ(tank->transform()->parent(), platform->transform());

    // Release by the other piece and release by leaving the platform, tried next, must both empty
    // the list and clear the parent.
    release->OnTriggerEnter(RootCollider(tank));
    EXPECT_TRUE(platform->wheel.empty());
    EXPECT_EQ(tank->transform()->parent(), nullptr);

    platform->OnTriggerEnter(RootCollider(tank));
    platform->OnTriggerExit(RootCollider(tank));
    EXPECT_TRUE(platform->wheel.empty());
    EXPECT_EQ(tank->transform()->parent(), nullptr);
}

TEST_F(TrackPiecesTest, PlatformEmptiesTheSlotOfARiderInsideItsBox) {
    // A solid platform and kinematic riders: only the overlap query acts here.
    auto* platform = MakePiece<PlatformAttach>({0.0f, 10.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    platform->GetComponent<BoxCollider>()->set_isTrigger(false);
    auto* far = MakeTank<TankAI>("Far", {20.0f, 0.0f, 0.0f});
    auto* near = MakeTank<TankAI>("Near", {20.0f, 0.0f, 5.0f});
    far->rigidBody->set_isKinematic(true);
    near->rigidBody->set_isKinematic(true);
    platform->OnTriggerEnter(RootCollider(far));
    platform->OnTriggerEnter(RootCollider(near));
    // Near is moved into the platform's box after boarding, while Far stays outside it.
    near->transform()->set_position({0.0f, 10.0f, 0.0f});
    Step(2, 0.02f);
    // The released rider's slot is set to null and not erased, so the size stays 2 and Far keeps
    // index 0. Code that walks the list must expect null entries; the other two ways of release
    // remove the entry.
    ASSERT_EQ(platform->wheel.size(), 2u);
    EXPECT_EQ(platform->wheel[0].TryGet(), far);
    EXPECT_TRUE(platform->wheel[1].IsNull());
    EXPECT_EQ(near->transform()->parent(), nullptr);
    EXPECT_EQ(far->transform()->parent(), platform->transform());
}

// The attach field is left unset here. The first entry reports it and the second stays silent.
TEST_F(TrackPiecesTest, SeparateAttachWithoutPlatformLogsOnce) {
    auto* release = SceneObject::Create("Release")->AddComponent<SeparateAttach>();
    auto* tank = MakeTank<TankAI>("Tank");
    release->OnTriggerEnter(RootCollider(tank));
    release->OnTriggerEnter(RootCollider(tank));
    EXPECT_EQ(log->Count(LogType::Error), 1);
}

// A row that does not scale the tank expects 1.0, which also makes the test skip its second
// pick-up.
struct ItemCase {
    int id;
    float scaleAfterOneSecond;
};

class ItemBoxTest : public TrackPiecesTest, public ::testing::WithParamInterface<ItemCase> {};

// The test table: row 0 has id 0 (grow), row 1 has id 1.
TEST_P(ItemBoxTest, GrowthItemScalesTheTankOverOneSecond) {
    auto* box = SceneObject::Create("Box")->AddComponent<ItemBox>();
    box->id = GetParam().id;
    auto* tank = MakeTank<TankAI>("Tank");
    box->OnTriggerEnter(RootCollider(tank));
    EXPECT_EQ(box->curTank.TryGet(), tank);
    StepSeconds(0.5f, 0.02f);
    float half = tank->transform()->localScale().x;
    // The total is 1.05 s, a little past the one second of growth, so the final value is settled
    // and does not depend on the last frame.
    StepSeconds(0.55f, 0.02f);
    EXPECT_NEAR(tank->transform()->localScale().x, GetParam().scaleAfterOneSecond, 1e-4f);
    if (GetParam().scaleAfterOneSecond > 1.0f) {
        EXPECT_GT(half, 1.0f);
        EXPECT_LT(half, 1.3f);
        // A second pick-up must leave the scale at 1.3 and not multiply it to 1.69. This time y is
        // checked, as growth applies to more than the x axis.
        box->OnTriggerEnter(RootCollider(tank));
        StepSeconds(1.1f, 0.02f);
        EXPECT_NEAR(tank->transform()->localScale().y, 1.3f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ItemBoxTest, ::testing::Values(ItemCase{0, 1.3f}, ItemCase{1, 1.0f}));

TEST_F(TrackPiecesTest, ItemBoxOutsideTheTableLogsAndAppliesNothing) {
    auto* box = SceneObject::Create("Box")->AddComponent<ItemBox>();
    box->id = 7;
    auto* tank = MakeTank<TankAI>("Tank");
    box->OnTriggerEnter(RootCollider(tank));
    // Waiting longer than the growth takes catches an effect that starts late.
    StepSeconds(1.1f, 0.02f);
    EXPECT_EQ(tank->transform()->localScale(), Vector3::one);
    EXPECT_TRUE(log->Contains("ItemBox: item 7 is outside the item table (2 rows)", LogType::Error));
}

TEST_F(TrackPiecesTest, RandomItemBoxPicksARowOfTheTable) {
    auto* box = SceneObject::Create("Box")->AddComponent<ItemBox>();
    box->isRandom = true;
    // This id is outside the table and would log an error if it were used, so a clean log proves
    // that the random pick replaces it.
    box->id = 99;
    auto* tank = MakeTank<TankAI>("Tank");
    for (int i = 0; i < 10; ++i) box->OnTriggerEnter(RootCollider(tank));
    EXPECT_EQ(log->Count(LogType::Error), 0);
}

TEST_F(TrackPiecesTest, ItemTableIsOneKeptCopyReloadedAfterDestruction) {
    ItemData* first = ItemData::I();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->row.size(), 2u);
    EXPECT_EQ(first->row[1].name, "shield");
    EXPECT_FLOAT_EQ(first->Get(1)->cd, 2.0f);
    // An id past the last row gives null, so callers have to check the result.
    EXPECT_EQ(first->Get(2), nullptr);
    EXPECT_EQ(ItemData::I(), first);
    // From here on first is dangling and must not be read. I() has to notice the destruction and
    // load the table again.
    Object::DestroyImmediate(first);
    ItemData* second = ItemData::I();
    ASSERT_NE(second, nullptr);
    // The two pointers are not compared, because the new object may be placed at the old address.
    EXPECT_EQ(second->row.size(), 2u);
}

TEST_F(TrackPiecesTest, MissingItemTableLogsAnError) {
    Application::SetDataPath(std::string(TANK_SOURCE_DIR) + "/Tests/Game/no-such-folder");
    // Changing the path is not enough: a table loaded earlier could still be served from the
    // cache, so that is emptied too.
    Resources::UnloadAll();
    EXPECT_EQ(ItemData::I(), nullptr);
    EXPECT_TRUE(log->Contains("\"ItemData\" was not found", LogType::Error));
}

}  // namespace
}  // namespace game::test
