// The player's tank: turret, shot, fire clock, height and tilt clamps, death and flash.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Engine/Core/Time.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Game/Tank.h"
#include "Game/TankWheel.h"
#include "Game/UIResult.h"
#include "TessorCode/UI/UIBasicsMa.h"
#include "Tests/Game/GameTest.h"

using namespace engine;

namespace game::test {
namespace {

// Drives the player's tank with taps and fixed frames and checks velocity, pose, materials,
// effects, sounds and log lines. MakePlayer returns a tank in a race that has begun; tests about
// the time before the start, or about the plain Tank without wheels, build theirs directly through
// MakeTank.
class TankWheelTest : public GameTest {
protected:
    TankWheel* MakePlayer(const Vector3& euler = Vector3::zero) {
        // The angles are passed at creation because the tank fixes its tilt window when it wakes;
        // turning it afterwards would not move the window.
        TankWheel* t = MakeTank<TankWheel>("Player", Vector3::zero, euler);
        t->isOperation = true;
        return t;
    }
};

TEST_F(TankWheelTest, TurretTurnsOnlyOnceTheRaceHasStarted) {
    TankWheel* tank = MakeTank<TankWheel>("Player");
    tank->speed = 90.0f;
    // The turret has a speed but isOperation is still false, so these five frames must leave it at
    // 0. The ten frames after the start turn it by 90 * 10 * 0.02 = 18 degrees.
    Step(5, 0.02f);
    EXPECT_NEAR(tank->tankUp->localEulerAngles().y, 0.0f, 1e-4f);
    tank->isOperation = true;
    Step(10, 0.02f);
    EXPECT_NEAR(tank->tankUp->localEulerAngles().y, 18.0f, 1e-3f);
}

struct ShotCase {
    ForceMode mode;
    float turretYaw;
    Vector3 velocity;  // after the physics step that follows the tap, mass 2, step 0.02 s
};

class ShotTest : public TankWheelTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ShotTest, PushesAwayFromTheTurretAndUpInTheChosenMode) {
    const ShotCase& c = GetParam();
    TankWheel* tank = MakePlayer();
    // A turret speed of 0 keeps the chosen yaw until the shot, since the push direction follows
    // the turret.
    tank->speed = 0.0f;
    tank->forceMode = c.mode;
    // A mass other than 1 tells the modes apart. For the backward part of 5: Force gives 5 * 0.02
    // / 2 = 0.05, Acceleration 5 * 0.02 = 0.1, Impulse 5 / 2 = 2.5 and VelocityChange the full 5.
    tank->rigidBody->set_mass(2.0f);
    tank->tankUp->set_localEulerAngles({0.0f, c.turretYaw, 0.0f});
    Step(1, 0.02f);
    TapFrame();
    Step(1, 0.02f);
    Vector3 v = tank->rigidBody->velocity();
    EXPECT_NEAR(v.x, c.velocity.x, 1e-4f);
    EXPECT_NEAR(v.y, c.velocity.y, 1e-4f);
    EXPECT_NEAR(v.z, c.velocity.z, 1e-4f);
    // The shot leaves the cannon unloaded and sets isLaunchHeight, which is what lets the height
    // clamp begin.
    EXPECT_FALSE(tank->isFire);
    EXPECT_TRUE(tank->isLaunchHeight);
    EXPECT_EQ(SpawnedEffects(), 1);
    EXPECT_EQ(SoundRequests("Audio/4"), 1);
}

// Shot vector (0, 2, -5) with the turret facing +z, (-5, 2, 0) facing +x.
INSTANTIATE_TEST_SUITE_P(Modes, ShotTest,
                         ::testing::Values(ShotCase{ForceMode::Force, 0.0f, {0.0f, 0.02f, -0.05f}},
                                           ShotCase{ForceMode::Acceleration, 0.0f, {0.0f, 0.04f, -0.1f}},
                                           ShotCase{ForceMode::Impulse, 0.0f, {0.0f, 1.0f, -2.5f}},
                                           ShotCase{ForceMode::VelocityChange, 0.0f, {0.0f, 2.0f, -5.0f}},
                                           ShotCase{ForceMode::VelocityChange, 90.0f, {-5.0f, 2.0f, 0.0f}}));

TEST_F(TankWheelTest, WheellessTankPushesAsAnImpulseAndLogsTheVector) {
    Tank* tank = MakeTank<Tank>("Simple");
    tank->speed = 0.0f;
    tank->rigidBody->set_mass(2.0f);
    Step(1, 0.02f);
    TapFrame();
    Vector3 v = tank->rigidBody->velocity();
    // The same shot vector (0, 2, -5) divided by the mass of 2 gives 1 up and 2.5 back, as an
    // impulse does.
    EXPECT_NEAR(v.y, 1.0f, 1e-4f);
    EXPECT_NEAR(v.z, -2.5f, 1e-4f);
    EXPECT_TRUE(log->Contains("添加力度: (0.00, 2.00, -5.00)"));
    // The plain tank pushes itself but spawns no muzzle effect, unlike TankWheel in ShotTest.
    EXPECT_EQ(SpawnedEffects(), 0);
}

struct ClockCase {
    const char* name;
    // The clock runs on regardless of shots. With taps in 6, 9 and 17, the shot in 6 is reloaded
    // by the tick in 8, the shot in 9 by the tick in 16, and 17 fires the third. In {2, 8} the
    // second tap is lost because the tap is handled before that frame's tick reloads.
    std::set<int> tapFrames;  // frames of 1/16 s; the clock ticks in frames 8, 16, ...
    int shots;
};

class FireClockTest : public TankWheelTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(FireClockTest, ReloadsOnTheFreeRunningClock) {
    const ClockCase& c = GetParam();
    // One physics step per frame. A sixteenth of a second is exact in binary, so eight frames add
    // up to exactly 0.5 s and the tick cannot slip into a neighbouring frame through rounding.
    Time::set_fixedDeltaTime(0.0625f);
    TankWheel* tank = MakePlayer();
    for (int frame = 1; frame <= 20; ++frame) {
        // The tap is only registered here; the Step that follows processes it, so it belongs to
        // this frame's number.
        if (c.tapFrames.count(frame)) Tap();
        Step(1, 0.0625f);
    }
    EXPECT_EQ(SpawnedEffects(), c.shots) << c.name;
    (void)tank;
}

INSTANTIATE_TEST_SUITE_P(
    Taps, FireClockTest,
    ::testing::Values(ClockCase{"two taps before a tick fire once", {2, 4}, 1},
                      ClockCase{"a tick between two taps reloads", {7, 9}, 2},
                      ClockCase{"a tap in the frame of the tick finds the cannon unloaded", {2, 8}, 1},
                      ClockCase{"the frame after the tick fires", {2, 8, 10}, 2},
                      ClockCase{"the tick two frames after a shot reloads", {6, 9, 17}, 3}));

TEST_F(TankWheelTest, HeightClampStartsWithTheFirstShot) {
    TankWheel* tank = MakePlayer();
    tank->speed = 0.0f;
    tank->isConstraintHeight = true;
    tank->transform()->set_position({0.0f, 2.0f, 0.0f});
    // The tank is at 2, far above the allowed 0.5, yet stays there because no shot has set
    // isLaunchHeight.
    Step(2, 0.02f);
    EXPECT_FLOAT_EQ(tank->transform()->position().y, 2.0f);

    tank->transform()->set_position({1.0f, 0.0f, 3.0f});
    tank->forceMode = ForceMode::VelocityChange;
    // An upward speed of 100 covers 2 units per step, so the tank would pass the limit at once.
    // With force at 0 there is no backward push, and x and z must stay at the launch point.
    tank->heightForce = 100.0f;
    tank->force = 0.0f;
    TapFrame();
    EXPECT_TRUE(tank->isLaunchHeight);
    Step(10, 0.02f);
    Vector3 p = tank->transform()->position();
    EXPECT_FLOAT_EQ(p.y, 0.5f);
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.z, 3.0f, 1e-4f);
}

TEST_F(TankWheelTest, WheellessTankClampsAboveTheOriginBeforeItsFirstShot) {
    Tank* tank = MakeTank<Tank>("Simple", {0.0f, 2.0f, 0.0f});
    tank->isConstraintHeight = true;
    Step(1, 0.02f);
    // Here the clamp does not wait for a shot. Without a launch point it counts from height 0, in
    // contrast to the test above.
    EXPECT_FLOAT_EQ(tank->transform()->position().y, 0.5f);
}

struct TiltCase {
    // The window reaches 10 degrees to either side of this angle in x and z; y is not limited, as
    // the first case shows with its 30.
    Vector3 wake;  // euler angles when the tank woke
    Vector3 tilt;  // euler angles set later
    bool on;
    // An angle outside the window goes to its upper edge if it reads above it: 40 becomes 10.
    // After waking at 20 the window is 10 to 30, so 25 stays. With the clamp off, -5 simply reads
    // back as 355.
    Vector3 expected;
};

class TiltTest : public TankWheelTest, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(TiltTest, ClampsTheEulerAnglesAsRead) {
    const TiltCase& c = GetParam();
    TankWheel* tank = MakePlayer(c.wake);
    tank->speed = 0.0f;
    tank->isColAngle = c.on;
    // Set after waking, so the window still belongs to the old pose and the next step has to
    // correct this one.
    tank->transform()->set_eulerAngles(c.tilt);
    Step(1, 0.02f);
    Vector3 e = tank->transform()->eulerAngles();
    EXPECT_NEAR(e.x, c.expected.x, 0.01f);
    EXPECT_NEAR(e.y, c.expected.y, 0.01f);
    EXPECT_NEAR(e.z, c.expected.z, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Window, TiltTest,
    ::testing::Values(TiltCase{{0, 0, 0}, {5, 30, 0}, true, {5, 30, 0}},
                      // A backward tilt of 5 reads as 355 and is set to the top of the window.
                      TiltCase{{0, 0, 0}, {-5, 0, 0}, true, {10, 0, 0}},
                      TiltCase{{0, 0, 0}, {0, 0, -5}, true, {0, 0, 10}},
                      TiltCase{{0, 0, 0}, {40, 0, 0}, true, {10, 0, 0}},
                      TiltCase{{20, 0, 0}, {25, 0, 0}, true, {25, 0, 0}},
                      TiltCase{{0, 0, 0}, {-5, 0, 0}, false, {355, 0, 0}}));

TEST_F(TankWheelTest, TiltWindowIsSetWhenTheTankWakes) {
    TankWheel* tank = MakePlayer({20.0f, 0.0f, 30.0f});
    EXPECT_NEAR(tank->maxX, 30.0f, 1e-3f);
    EXPECT_NEAR(tank->minX, 10.0f, 1e-3f);
    EXPECT_NEAR(tank->maxZ, 40.0f, 1e-3f);
    EXPECT_NEAR(tank->minZ, 20.0f, 1e-3f);
}

TEST_F(TankWheelTest, TestModePushesOnEveryTapWithoutEffectsOrTurret) {
    TankWheel* tank = MakePlayer();
    tank->isTest = true;
    tank->speed = 90.0f;
    tank->forceMode = ForceMode::VelocityChange;
    Step(1, 0.02f);
    TapFrame();
    Step(2, 0.02f);
    // This tap comes a few frames after the first, well before a reload could be due. Both still
    // push, each adding 5 backward, which makes the -10 below.
    TapFrame();
    EXPECT_NEAR(tank->rigidBody->velocity().z, -10.0f, 1e-3f);
    EXPECT_EQ(SpawnedEffects(), 0);
    EXPECT_EQ(SoundRequests("Audio/4"), 0);
    EXPECT_NEAR(tank->tankUp->localEulerAngles().y, 0.0f, 1e-4f);
    // The first push has already moved the tank when the second tap arrives, so a recorded launch
    // point would no longer be zero.
    EXPECT_EQ(tank->luanchPos, Vector3::zero);
}

TEST_F(TankWheelTest, DeathTintsBurnsFreezesAndShowsTheResultOnce) {
    TankWheel* tank = MakePlayer();
    auto* bodyRenderer = tank->gameObject()->AddComponent<MeshRenderer>();
    // One renderer on the body and one on the turret show that the tint reaches child objects too.
    // The colour has a different value in each channel, so a swapped channel would be noticed.
    auto* turretRenderer = tank->tankUp->gameObject()->AddComponent<MeshRenderer>();
    SceneObject* fire = SceneObject::Create("Fire");
    fire->SetActive(false);
    tank->fireFXPre = fire;
    tank->color = Color(0.2f, 0.3f, 0.4f, 1.0f);
    tank->speed = 90.0f;
    Step(1, 0.02f);

    tank->Death();
    // The second call must change nothing: the checks below expect a single fire, result screen
    // and sound.
    tank->Death();
    EXPECT_TRUE(tank->isDead);
    EXPECT_EQ(bodyRenderer->material()->GetColor("_Color").g, 0.3f);
    EXPECT_EQ(turretRenderer->material()->GetColor("_Color").b, 0.4f);
    int fires = 0;
    for (Transform* child : tank->transform()->children())
        if (child->gameObject()->name() == "Fire(Clone)") {
            ++fires;
            // The fire is a child of the tank with no offset, so it sits at the tank's own origin.
            EXPECT_EQ(child->localPosition(), Vector3::zero);
        }
    EXPECT_EQ(fires, 1);
    EXPECT_TRUE(tank->rigidBody->isKinematic());
    EXPECT_EQ(SceneObject::FindObjectsOfType<UIResult>(true).size(), 1u);
    EXPECT_EQ(SoundRequests("Audio/2"), 1);

    // Read after death; with a speed of 90 the turret would turn 1.8 degrees per frame if it were
    // still driven.
    float yaw = tank->tankUp->localEulerAngles().y;
    TapFrame();
    Step(3, 0.02f);
    EXPECT_EQ(SpawnedEffects(), 0);
    EXPECT_FLOAT_EQ(tank->tankUp->localEulerAngles().y, yaw);
}

TEST_F(TankWheelTest, HighlightFlashesFrameByFrameForHalfASecond) {
    TankWheel* tank = MakePlayer();
    auto* renderer = tank->gameObject()->AddComponent<MeshRenderer>();
    Step(1, 0.02f);
    tank->Highlight();
    std::vector<float> seen;
    // Ten frames are 0.2 s, less than the half second of flashing, so the colour must still be
    // changing at the end and shansuo must be above 0.
    for (int i = 0; i < 10; ++i) {
        Step(1, 0.02f);
        seen.push_back(renderer->material()->GetColor("_EmissionColor").r);
    }
    // Starts at the second frame, as each value is compared with the one before: it must be fully
    // on or off and differ from its predecessor.
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_TRUE(seen[i] == 0.0f || seen[i] == 1.0f);
        EXPECT_NE(seen[i], seen[i - 1]) << "frame " << i;
    }
    EXPECT_GT(tank->shansuo, 0.0f);
    // Together with the 0.2 s above this passes the half second, and the flash has to end with the
    // emission off, not on whichever phase came last.
    StepSeconds(0.6f, 0.02f);
    EXPECT_EQ(renderer->material()->GetColor("_EmissionColor").r, 0.0f);
    EXPECT_EQ(renderer->material()->GetColor("_EmissionColor").g, 0.0f);
}

TEST_F(TankWheelTest, VisibleWheelsFollowTheWheelColliders) {
    TankWheel* tank = MakePlayer();
    SceneObject* wheelObj = SceneObject::Create("Wheel", tank->transform());
    wheelObj->transform()->set_localPosition({0.5f, -0.2f, 0.5f});
    auto* wheel = wheelObj->AddComponent<WheelCollider>();
    SceneObject* mesh = SceneObject::Create("WheelMesh");
    // The null entry must be skipped without stopping the loop, and the third wheel has an index
    // beyond the two entries of wlSubAry.
    tank->wlAry = {wheel, nullptr, wheel};
    tank->wlSubAry = {mesh->transform(), nullptr};
    Step(2, 0.02f);
    Vector3 pos;
    Quaternion rot;
    // The expected pose is asked from the collider itself, so the test holds whatever the
    // suspension does.
    wheel->GetWorldPose(pos, rot);
    EXPECT_EQ(mesh->transform()->position(), pos);
    // The third wheel has no visible wheel: one error line, not one per frame.
    int errors = 0;
    for (const auto& line : log->lines())
        if (line.text.find("wlSubAry has fewer entries than wlAry") != std::string::npos) ++errors;
    // Two frames ran with the same gap in the arrays, so a single line shows that the error is not
    // repeated.
    EXPECT_EQ(errors, 1);
}

TEST_F(TankWheelTest, MissingMuzzleEffectStillShootsAndSaysSoOnce) {
    TankWheel* tank = MakePlayer();
    tank->cannonFX = nullptr;
    tank->forceMode = ForceMode::VelocityChange;
    tank->speed = 0.0f;
    Step(1, 0.02f);
    TapFrame();
    // A wait of 0.6 s is sure to contain a tick of the half-second clock, so the cannon is loaded
    // again for the second tap.
    StepSeconds(0.6f, 0.02f);
    TapFrame();
    // Two shots of 5 backward each: the missing effect costs neither the push nor the sound, and
    // both shots together log one error.
    EXPECT_NEAR(tank->rigidBody->velocity().z, -10.0f, 1e-3f);
    EXPECT_EQ(SoundRequests("Audio/4"), 2);
    int errors = 0;
    for (const auto& line : log->lines())
        if (line.text == "BaseTank: cannonFX or cannonNode is not set on Player") ++errors;
    EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace game::test
