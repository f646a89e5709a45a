#include <gtest/gtest.h>

#include "Engine/Core/Application.h"
#include "Engine/Input/ScriptedInput.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/PhysicMaterial.h"
#include "Engine/Render/Camera.h"
#include "Engine/Serialize/SceneManager.h"
#include "TessorCodeTool/Behaviours/CameraLimit.h"
#include "TessorCodeTool/Behaviours/PlayerControl.h"
#include "Tests/Support/EngineTest.h"

namespace Tessor {
namespace {

using namespace engine;

// The Playground level driven by scripted keys and mouse moves.
class PlaygroundSceneTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        input = ScriptedInput::Install();
        ASSERT_NE(SceneManager::LoadScene("Playground"), nullptr);
        Step();
        player = SceneObject::FindObjectOfType<PlayerControl>();
        rig = SceneObject::FindObjectOfType<CameraLimit>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // pointers unchecked. TearDown still runs then, and touches neither.
        ASSERT_NE(player, nullptr);
        ASSERT_NE(rig, nullptr);
    }
    void TearDown() override {
        Input::Reset();
        EngineTest::TearDown();
    }
    std::shared_ptr<ScriptedInput> input;
    PlayerControl* player = nullptr;
    CameraLimit* rig = nullptr;
};

TEST_F(PlaygroundSceneTest, LoadsWiredAndWalkable) {
    EXPECT_EQ(log->Count(LogType::Error), 0);
    EXPECT_EQ(log->Count(LogType::Warning), 0);
    // The character slides on a frictionless material from the level's files.
    auto* capsule = player->GetComponent<CapsuleCollider>();
    ASSERT_NE(capsule->sharedMaterial(), nullptr);
    EXPECT_EQ(capsule->sharedMaterial()->dynamicFriction, 0.0f);
    ASSERT_TRUE(player->body);
    ASSERT_TRUE(player->playerCamera);
    StepSeconds(0.5f);
    EXPECT_TRUE(player->OnGround());

    // Run forward: maxSpeed 6 + shiftSpeed 6, toward the step.
    input->Press(KeyCode::W).Press(KeyCode::LeftShift);
    StepSeconds(1.0f);
    EXPECT_NEAR(player->body->velocity().z, 12.0f, 0.3f);
    input->Release(KeyCode::W).Release(KeyCode::LeftShift);
    // The material gives no friction, so the controller itself has to brake the character from
    // about 12 to nearly 0 within this second.
    StepSeconds(1.0f);
    EXPECT_NEAR(player->body->velocity().magnitude(), 0.0f, 0.3f);
    // The camera pivot followed.
    Vector3 p = player->transform()->position();
    // The pivot may trail the character a little, hence the tolerance of a whole unit.
    EXPECT_NEAR(rig->transform()->position().z, p.z, 1.0f);

    // A double jump (maxAirJumps 1) climbs higher than one jump.
    float ground = p.y;
    input->PressAndRelease(KeyCode::Space);
    StepSeconds(0.25f);
    // The second press comes a quarter of a second later, while the character is still in the air,
    // so it counts as the air jump.
    input->PressAndRelease(KeyCode::Space);
    float peak = ground;
    // The height is sampled after each step because the character falls again; its final position
    // alone would miss the top.
    for (int i = 0; i < 90; ++i) {
        Step();
        peak = std::max(peak, player->transform()->position().y);
    }
    EXPECT_GT(peak - ground, 1.5f + 0.5f);
}

TEST_F(PlaygroundSceneTest, MouseDragsTurnTheCameraPivot) {
    float yaw0 = rig->transform()->eulerAngles().y;
    // This first move and step fix the starting point, so the drag is measured from 360 and not
    // from an earlier pointer position. The loop then moves to 660, 10 per step.
    input->MoveMouse({360, 640});
    Step();
    for (int i = 1; i <= 30; ++i) {
        input->MoveMouse({360.0f + 10.0f * i, 640});
        Step();
    }
    StepSeconds(1.0f);
    float yaw = rig->transform()->eulerAngles().y;
    // DeltaAngle handles the wrap at 360: from 350 to 10 it gives 20, where plain subtraction
    // would give -340.
    EXPECT_GT(Mathf::DeltaAngle(yaw0, yaw), 1.0f);
    EXPECT_GT(rig->addUpX, 0.0f);
}

// The pointer appears over the window and stays still for ten seconds: the
// camera does not turn (its first position is no drag) and the character
// stands upright.
TEST_F(PlaygroundSceneTest, AStillPointerLeavesTheCameraStraightAndTheCharacterUpright) {
    const Quaternion start = rig->limitTarget->rotation();
    input->MoveMouse({600, 1000});
    StepSeconds(10.0f);
    EXPECT_EQ(rig->addUpX, 0.0f);
    EXPECT_EQ(rig->addUpY, 0.0f);
    EXPECT_LT(Quaternion::Angle(rig->limitTarget->rotation(), start), 0.01f);
    EXPECT_GT(player->transform()->up().y, 0.9999f);
}

}  // namespace
}  // namespace Tessor
