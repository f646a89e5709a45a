// The components beside the tank: anti-roll bar, righting, camera fit, camera follow.
#include <gtest/gtest.h>

#include "Engine/Core/Screen.h"
#include "Engine/Physics/WheelCollider.h"
#include "Engine/Render/Camera.h"
#include "Game/AntiRolllBar.h"
#include "Game/CameraAdaptive.h"
#include "Game/FlipCar.h"
#include "TessorCodeTool/Behaviours/CameraFollow.h"
#include "Tests/Game/GameTest.h"

using namespace engine;

namespace game::test {
namespace {

using TankPartsTest = GameTest;

// A body of mass 1000 at height 0.65 with four wheels (radius 0.5, suspension
// 0.3, no spring) at (+-0.5, 0, +-0.5); ground only under the right front wheel.
struct Car {
    Rigidbody* body;
    AntiRolllBar* bar;
    WheelCollider* wheels[4];  // left front, left back, right front, right back
};

// Car only holds pointers to the scene's objects. Gravity is off and the springs are zero, so the
// bar is the only thing left that can move the body.
Car MakeCar() {
    Car car{};
    SceneObject* ground = SceneObject::Create("Ground");
    // The box is 0.1 thick and centred at -0.05, so its top lies at y = 0. It spans 0.3 to 0.7 in
    // x and z, which reaches the wheel at (0.5, 0.5) and no other.
    ground->transform()->set_position({0.5f, -0.05f, 0.5f});
    ground->AddComponent<BoxCollider>()->set_size({0.4f, 0.1f, 0.4f});

    SceneObject* root = SceneObject::Create("Car");
    root->transform()->set_position({0.0f, 0.65f, 0.0f});
    car.body = root->AddComponent<Rigidbody>();
    car.body->set_mass(1000.0f);
    car.body->set_useGravity(false);
    root->AddComponent<BoxCollider>()->set_size({0.2f, 0.2f, 0.2f});
    // Same order as Car::wheels, so index 2 is the wheel above the ground box.
    const Vector3 places[4] = {{-0.5f, 0, 0.5f}, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}};
    for (int i = 0; i < 4; ++i) {
        SceneObject* w = SceneObject::Create("Wheel" + std::to_string(i), root->transform());
        w->transform()->set_localPosition(places[i]);
        car.wheels[i] = w->AddComponent<WheelCollider>();
        // The wheel centre is 0.65 above the ground: less the radius 0.5 that leaves 0.15 of the
        // 0.3 suspension, a travel of 0.5. A height above 0.8 would put the ground out of reach.
        car.wheels[i]->radius = 0.5f;
        car.wheels[i]->suspensionDistance = 0.3f;
        car.wheels[i]->suspensionSpring.spring = 0.0f;
        car.wheels[i]->suspensionSpring.damper = 0.0f;
    }
    SceneObject* com = SceneObject::Create("COM", root->transform());
    com->transform()->set_localPosition({0.0f, -0.1f, 0.0f});
    car.bar = root->AddComponent<AntiRolllBar>();
    car.bar->wheelLeftFront = car.wheels[0];
    car.bar->wheelLeftBack = car.wheels[1];
    car.bar->wheelRightFront = car.wheels[2];
    car.bar->wheelRightBack = car.wheels[3];
    car.bar->COM = com;
    return car;
}

TEST_F(TankPartsTest, AntiRollPushesTheOnlyGroundedWheelByItsTravel) {
    Car car = MakeCar();
    // Step 1 finds the ground; step 2 applies (1 - travelR) * antiRoll = 0.5 * 5000 along up.
    Step(2, 0.02f);
    EXPECT_TRUE(car.wheels[2]->isGrounded());
    EXPECT_FALSE(car.wheels[0]->isGrounded());
    EXPECT_NEAR(car.body->centerOfMass().y, -0.1f, 1e-5f);
    Vector3 v = car.body->velocity();
    // A force of 2500 for one step of 0.02 s on a mass of 1000 gives 0.05. A push in both steps
    // would give 0.1 and fail here.
    EXPECT_NEAR(v.y, 2500.0f * 0.02f / 1000.0f, 1e-4f);
    EXPECT_NEAR(v.x, 0.0f, 1e-5f);
    EXPECT_NEAR(v.z, 0.0f, 1e-5f);
}

TEST_F(TankPartsTest, AntiRollIsOffWithoutTheLeftFrontWheel) {
    Car car = MakeCar();
    // The right front wheel stays grounded, so a bar that still worked would leave 0.05 of upward
    // speed, as in the test above.
    car.bar->wheelLeftFront = nullptr;
    Step(2, 0.02f);
    EXPECT_TRUE(car.wheels[2]->isGrounded());
    EXPECT_NEAR(car.body->velocity().y, 0.0f, 1e-6f);
}

TEST_F(TankPartsTest, CarOnItsBackIsRightedAfterThreeSeconds) {
    SceneObject* car = SceneObject::Create("Car");
    // A roll of 180 with a yaw of 30: the righting must drop the roll, keep the yaw and lift the
    // body from y = 2 to 2.5.
    car->transform()->SetPositionAndRotation({1.0f, 2.0f, 3.0f}, Quaternion::Euler(0.0f, 30.0f, 180.0f));
    car->AddComponent<Rigidbody>()->set_useGravity(false);
    car->AddComponent<FlipCar>();
    StepSeconds(2.9f, 0.02f);
    EXPECT_LT(car->transform()->up().y, 0.0f);
    StepSeconds(0.2f, 0.02f);
    Vector3 e = car->transform()->eulerAngles();
    EXPECT_NEAR(car->transform()->position().y, 2.5f, 1e-4f);
    EXPECT_NEAR(car->transform()->up().y, 1.0f, 1e-4f);
    EXPECT_NEAR(e.y, 30.0f, 0.01f);
}

struct SlideCase {
    const char* name;
    float roll;        // degrees: 180 on its back, 90 on its side
    Vector3 velocity;  // the slide it is in
};

class FlipCarSlideTest : public GameTest, public ::testing::WithParamInterface<SlideCase> {};

// Sliding or being pushed along does not count as fine: only the tank's attitude does.
TEST_P(FlipCarSlideTest, SlidingCarLyingBadlyIsRightedAfterThreeSeconds) {
    SceneObject* car = SceneObject::Create("Car");
    car->transform()->set_rotation(Quaternion::Euler(0.0f, 0.0f, GetParam().roll));
    auto* body = car->AddComponent<Rigidbody>();
    body->set_useGravity(false);
    body->set_velocity(GetParam().velocity);
    car->AddComponent<FlipCar>();
    StepSeconds(2.9f, 0.02f);
    // up().y is the cosine of the roll here: -1 at 180 degrees and 0 at 90, so one bound of 0.5
    // serves both cases.
    EXPECT_LT(car->transform()->up().y, 0.5f);
    StepSeconds(0.2f, 0.02f);
    EXPECT_NEAR(car->transform()->up().y, 1.0f, 1e-4f);
    EXPECT_EQ(body->velocity(), Vector3::zero) << "the slide it lay in stops";
}

// Standing on its nose, a tank has no heading in its forward direction: it is set
// upright once, not lifted again frame after frame.
TEST_F(TankPartsTest, CarOnItsNoseIsRightedOnceAndLevel) {
    SceneObject* car = SceneObject::Create("Car");
    car->transform()->SetPositionAndRotation({0.0f, 1.0f, 0.0f}, Quaternion::Euler(90.0f, 0.0f, 0.0f));
    car->AddComponent<Rigidbody>()->set_useGravity(false);
    car->AddComponent<FlipCar>();
    StepSeconds(3.1f, 0.02f);
    // About 50 more frames: a lift of 0.5 repeated in each would carry the body far above 1.5.
    StepSeconds(1.0f, 0.02f);
    EXPECT_NEAR(car->transform()->up().y, 1.0f, 1e-4f);
    EXPECT_NEAR(car->transform()->position().y, 1.5f, 1e-4f) << "lifted once";
}

INSTANTIATE_TEST_SUITE_P(Slides, FlipCarSlideTest,
                         ::testing::Values(SlideCase{"on_its_back_fast", 180.0f, {0.0f, 0.0f, 8.0f}},
                                           SlideCase{"on_its_side", 90.0f, {3.0f, 0.0f, -2.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FitCase {
    int width, height;
    bool orthographic;
    float adjust;
    float expected;
};

class CameraFitTest : public GameTest, public ::testing::WithParamInterface<FitCase> {
protected:
    // The size is set through a static call and would carry over into later tests, so 720 x 1280
    // is put back.
    void TearDown() override {
        Screen::SetSize(720, 1280);
        GameTest::TearDown();
    }
};

TEST_P(CameraFitTest, WidensTheViewOnNarrowScreensOnly) {
    const FitCase& c = GetParam();
    Screen::SetSize(c.width, c.height);
    SceneObject* camObj = SceneObject::Create("Main Camera");
    camObj->set_tag("MainCamera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographic = c.orthographic;
    auto* fit = SceneObject::Create("Fit")->AddComponent<CameraAdaptive>();
    fit->CameraAdjust = c.adjust;
    Step(1);
    EXPECT_NEAR(c.orthographic ? cam->orthographicSize : cam->fieldOfView, c.expected, 1e-3f);
}

// A tall screen scales the view by its height/width over 1280/720: 2340/1080 is 2.1667, over
// 1.7778 gives 1.21875, so 60 becomes 73.125 and 5 becomes 6.09375. The square and the 720 x 1280
// screen keep the value; the same scaling would shrink the square's view to 33.75.
INSTANTIATE_TEST_SUITE_P(Screens, CameraFitTest,
                         ::testing::Values(FitCase{1080, 2340, false, 60.0f, 73.125f},
                                           FitCase{1440, 1440, false, 60.0f, 60.0f},
                                           FitCase{720, 1280, false, 60.0f, 60.0f},
                                           FitCase{1080, 2340, true, 5.0f, 6.09375f}));

TEST_F(TankPartsTest, CameraFitWithoutACameraLogsAnError) {
    SceneObject::Create("Fit")->AddComponent<CameraAdaptive>()->CameraAdjust = 60.0f;
    Step(1);
    EXPECT_TRUE(log->Contains("CameraAdaptive: there is no main camera", LogType::Error));
}

TEST_F(TankPartsTest, CameraFollowIgnoresSmallGapsAndEasesAfterLargeOnes) {
    SceneObject* player = SceneObject::Create("Player");
    SceneObject* camObj = SceneObject::Create("Camera");
    camObj->transform()->set_position({0.0f, 5.0f, -10.0f});
    auto* follow = camObj->AddComponent<Tessor::CameraFollow>();
    follow->SetTarget(player->transform());
    EXPECT_EQ(follow->offsetStation, Vector3(0.0f, 5.0f, -10.0f));

    player->transform()->set_position({0.0f, 0.0f, 0.2f});
    // The camera's goal is the player plus the offset, now 0.2 away: too small a gap to move for.
    Step(1, 0.02f);
    EXPECT_EQ(camObj->transform()->position(), Vector3(0.0f, 5.0f, -10.0f));

    player->transform()->set_position({0.0f, 0.0f, 2.0f});
    Step(1, 0.02f);
    // The goal is now z = -8, a gap of 2. One frame covers gap times frame time, 2 * 0.02 = 0.04,
    // so z becomes -9.96. The 0.2 ignored before is part of this gap, since the camera had stayed
    // at -10.
    EXPECT_NEAR(camObj->transform()->position().z, -10.0f + 2.0f * 0.02f, 1e-5f);
    EXPECT_NEAR(camObj->transform()->position().y, 5.0f, 1e-5f);
}

TEST_F(TankPartsTest, CameraFollowMeasuresItsOffsetWhenItWakesWithATarget) {
    SceneObject* player = SceneObject::Create("Player");
    player->transform()->set_position({1.0f, 0.0f, 0.0f});
    SceneObject* camObj = SceneObject::Create("Camera");
    // Inactive while the component is added, so that its wake-up waits for SetActive(true); by
    // then player is set. The target is assigned directly, without SetTarget, so the wake-up has
    // to measure the offset: (1, 3, -4) - (1, 0, 0).
    camObj->SetActive(false);
    camObj->transform()->set_position({1.0f, 3.0f, -4.0f});
    auto* follow = camObj->AddComponent<Tessor::CameraFollow>();
    follow->player = player->transform();
    camObj->SetActive(true);
    EXPECT_EQ(follow->offsetStation, Vector3(0.0f, 3.0f, -4.0f));
}

}  // namespace
}  // namespace game::test
