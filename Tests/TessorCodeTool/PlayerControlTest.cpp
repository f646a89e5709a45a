#include "TessorCodeTool/Behaviours/PlayerControl.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Input/ScriptedInput.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/PhysicMaterial.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Reflect/Register.h"
#include "Tests/Support/EngineTest.h"

namespace Tessor {
namespace {

using namespace engine;

// Counts the contacts that begin on its object.
class EnterProbe : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    int enters = 0, stays = 0;
    void OnCollisionEnter(const Collision&) override { ++enters; }
    void OnCollisionStay(const Collision&) override { ++stays; }
};

// A capsule character on a flat floor (or on a ramp), driven by scripted keys.
class PlayerControlTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        keys = ScriptedInput::Install();
    }
    void TearDown() override {
        Input::Reset();
        Physics::set_gravity({0, -9.81f, 0});
        EngineTest::TearDown();
    }
    void Floor(float tiltDegrees = 0) {
        SceneObject* floor = SceneObject::Create("Floor");
        floor->transform()->set_rotation(Quaternion::Euler(tiltDegrees, 0, 0));
        floor->transform()->set_position({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->set_size({200, 1, 200});
    }
    PlayerControl* Character(const Vector3& at = {0, 1.05f, 0}) {
        SceneObject* c = SceneObject::Create("Character");
        c->transform()->set_position(at);
        auto* capsule = c->AddComponent<CapsuleCollider>();
        capsule->set_radius(0.5f);
        capsule->set_height(2.0f);
        // Characters slide without friction: the controller alone sets their speed.
        PhysicMaterial* m = capsule->material();
        m->dynamicFriction = m->staticFriction = 0;
        m->frictionCombine = PhysicMaterialCombine::Minimum;
        c->AddComponent<Rigidbody>();
        probe = c->AddComponent<EnterProbe>();
        return c->AddComponent<PlayerControl>();
    }
    // Frames until the character rests on the floor.
    void Settle() { StepSeconds(0.5f); }
    static float JumpSpeed(float height) { return std::sqrt(2 * 9.81f * height); }

    std::shared_ptr<ScriptedInput> keys;
    EnterProbe* probe = nullptr;
};

TEST_F(PlayerControlTest, RunningSpeedAndDiagonalInput) {
    Floor();
    PlayerControl* pc = Character();
    Settle();
    keys->Press(KeyCode::W).Press(KeyCode::LeftShift);
    StepSeconds(3.0f);
    // maxSpeed 10 + shiftSpeed 10, reached at maxAcceleration 10 per second.
    EXPECT_FLOAT_EQ(pc->desiredVelocity.z, 20.0f);
    EXPECT_NEAR(pc->body->velocity().z, 20.0f, 0.3f);
    EXPECT_NEAR(pc->body->velocity().x, 0.0f, 0.05f);

    keys->Release(KeyCode::LeftShift).Press(KeyCode::D);
    StepSeconds(1.0f);
    // A full diagonal is clamped to length 1: speed 10, not 14.1.
    EXPECT_NEAR(pc->playerInput.magnitude(), 1.0f, 1e-4f);
    EXPECT_NEAR(pc->desiredVelocity.magnitude(), 10.0f, 1e-3f);
    EXPECT_NEAR(pc->desiredVelocity.x, pc->desiredVelocity.z, 1e-3f);
}

TEST_F(PlayerControlTest, JumpFromFlatGroundOncePerPress) {
    Floor();
    PlayerControl* pc = Character();
    Settle();
    ASSERT_EQ(pc->jumpPhase, 0);
    // Held over several frames, Space is pressed once: one jump at the next step.
    keys->Press(KeyCode::Space);
    float peak = 0;
    for (int i = 0; i < 4; ++i) {
        Step();
        peak = std::max(peak, pc->velocity.y);
    }
    EXPECT_NEAR(peak, JumpSpeed(2.0f), 0.05f);
    EXPECT_EQ(pc->jumpPhase, 1);
    EXPECT_FALSE(pc->desiredJump);
    StepSeconds(0.3f);
    EXPECT_EQ(pc->jumpPhase, 1);
    EXPECT_GT(pc->transform()->position().y, 1.5f);
}

TEST_F(PlayerControlTest, AirJumpsAsManyAsMaxAirJumps) {
    // Four presses of Space a fifth of a second apart: one from the ground, three in the air.
    for (int maxAirJumps : {0, 1, 2}) {
        SCOPED_TRACE(maxAirJumps);
        TearDown();
        SetUp();
        Floor();
        PlayerControl* pc = Character();
        pc->maxAirJumps = maxAirJumps;
        Settle();
        int jumps = 0;
        for (int press = 0; press < 4; ++press) {
            keys->PressAndRelease(KeyCode::Space);
            // A jump shows as a rise of the upward speed (gravity alone only lowers it).
            bool jumped = false;
            for (int f = 0; f < 3; ++f) {
                float before = pc->body->velocity().y;
                Step();
                jumped |= pc->body->velocity().y > before + 0.5f;
            }
            jumps += jumped;
            StepSeconds(0.2f);
        }
        EXPECT_EQ(jumps, 1 + maxAirJumps);
    }
}

// Standing still for ten seconds on a 10 degree ramp (with friction, as the
// Playground's capsule stands): the character stays upright and keeps its facing.
TEST_F(PlayerControlTest, StandingOnARampForTenSecondsStaysUpright) {
    Floor(10.0f);
    PlayerControl* pc = Character({0, 1.2f, 0});
    pc->GetComponent<CapsuleCollider>()->material()->staticFriction = 0.6f;
    pc->GetComponent<CapsuleCollider>()->material()->dynamicFriction = 0.6f;
    pc->GetComponent<CapsuleCollider>()->material()->frictionCombine = PhysicMaterialCombine::Average;
    StepSeconds(10.0f);
    const Vector3 up = pc->transform()->up();
    EXPECT_GT(up.y, 0.9999f) << "up " << up.x << ", " << up.y << ", " << up.z;
    EXPECT_NEAR(pc->transform()->forward().z, 1.0f, 1e-4f);
}

TEST_F(PlayerControlTest, NoGroundOnASlopeSteeperThanTheLimit) {
    Floor(30.0f);
    PlayerControl* pc = Character({0, 1.6f, 0});
    StepSeconds(0.2f);
    keys->PressAndRelease(KeyCode::Space);
    float peak = -100;
    for (int i = 0; i < 10; ++i) {
        Step();
        peak = std::max(peak, pc->body->velocity().y);
    }
    EXPECT_LT(peak, 1.0f);
    EXPECT_EQ(pc->groundContactCount, 0);
    EXPECT_GT(probe->stays, 0);  // it does touch the ramp
}

TEST_F(PlayerControlTest, AContactCountsAsGroundInTheStepItBegins) {
    Floor();
    PlayerControl* pc = Character({0, 1.3f, 0});
    int frames = 0;
    while (probe->enters == 0 && frames < 120) {
        Step();
        ++frames;
    }
    ASSERT_EQ(probe->enters, 1);
    EXPECT_EQ(probe->stays, 0);
    EXPECT_TRUE(pc->OnGround());
}

TEST_F(PlayerControlTest, JumpSpeedEdgeCases) {
    Floor();
    PlayerControl* pc = Character();
    Settle();
    // Already moving up along the normal at 3: only the difference is added.
    pc->groundContactCount = 1;
    pc->contactNormal = Vector3::up;
    pc->velocity = {0, 3, 0};
    pc->Jump();
    EXPECT_NEAR(pc->velocity.y, JumpSpeed(2.0f), 1e-4f);
    // Moving up faster than a jump: nothing added, never a negative amount.
    pc->velocity = {0, 9, 0};
    pc->Jump();
    EXPECT_FLOAT_EQ(pc->velocity.y, 9.0f);
    // Gravity pointing up: a jump speed of zero, never NaN.
    Physics::set_gravity({0, 9.81f, 0});
    pc->velocity = Vector3::zero;
    pc->Jump();
    EXPECT_EQ(pc->velocity, Vector3::zero);
}

TEST_F(PlayerControlTest, FacingEasesTowardInputTurnedByTheCamera) {
    Floor();
    PlayerControl* pc = Character();
    SceneObject* cam = SceneObject::Create("Camera");
    cam->transform()->set_rotation(Quaternion::Euler(20, 90, 0));
    pc->playerCamera = Ref<Transform>(cam->transform());
    Settle();
    float yaw0 = pc->transform()->eulerAngles().y;
    StepSeconds(0.5f);
    EXPECT_NEAR(pc->transform()->eulerAngles().y, yaw0, 1e-3f);  // no input, no turn
    keys->Press(KeyCode::W);
    StepSeconds(0.1f);
    float early = pc->transform()->eulerAngles().y;
    EXPECT_GT(early, 1.0f);
    EXPECT_LT(early, 85.0f);  // eased, not snapped
    StepSeconds(3.0f);
    EXPECT_NEAR(pc->transform()->eulerAngles().y, 90.0f, 1.0f);
    EXPECT_NEAR(pc->transform()->eulerAngles().x, 0.0f, 1e-3f);
}

TEST_F(PlayerControlTest, ReleasedKeysStopAtOnceOnlyWhenAsked) {
    Floor();
    PlayerControl* pc = Character();
    Settle();
    keys->Press(KeyCode::D);
    StepSeconds(0.5f);
    keys->Release(KeyCode::D);
    Step();
    pc->velocity.x = 4;
    pc->ImmediatelyMoveSus();  // isSubSpeed is off
    EXPECT_FLOAT_EQ(pc->velocity.x, 4.0f);
    keys->Press(KeyCode::D);
    Step();
    keys->Release(KeyCode::D);
    Step();
    pc->isSubSpeed = true;
    pc->ImmediatelyMoveSus();
    EXPECT_EQ(pc->velocity.x, 0.0f);
    EXPECT_EQ(pc->playerInput.x, 0.0f);
}

}  // namespace
}  // namespace Tessor

RTTR_REGISTRATION {
    engine::reflect::Class<Tessor::EnterProbe>("Tests.PlayerControl.EnterProbe").Constructible();
}
