#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/Application.h"
#include "Engine/Core/Screen.h"
#include "Engine/Input/InputSource.h"
#include "Engine/Input/ScriptedInput.h"
#include "Engine/Render/Camera.h"
#include "TessorCode/GM/VxGUITools.h"
#include "TessorCodeTool/Behaviours/CameraFollow.h"
#include "TessorCodeTool/Behaviours/CameraLimit.h"
#include "TessorCodeTool/Behaviours/ResolutionAdaptive.h"
#include "Tests/Support/EngineTest.h"

namespace Tessor {
namespace {

using namespace engine;

class CameraRigsTest : public engine::test::EngineTest {
protected:
    // The base is set up first and, in TearDown, taken down last, so the resets run while the test
    // engine is up.
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        VxGUITools::ResetAll();
    }
    void TearDown() override {
        Application::SetPlatform("");
        Screen::SetSize(720, 1280);
        Input::Reset();
        VxGUITools::ResetAll();
        EngineTest::TearDown();
    }
    CameraLimit* Rig() {
        SceneObject* pivot = SceneObject::Create("Pivot");
        SceneObject* o = SceneObject::Create("Rig");
        auto* rig = o->AddComponent<CameraLimit>();
        rig->limitTarget = Ref<Transform>(pivot->transform());
        return rig;
    }
    // Gives an empty string when the entry is missing or holds something other than text, so a
    // missing overlay fails the comparison instead of crashing.
    static std::string Overlay(const std::string& title) {
        VxGUITools::GUIUIBase* e = VxGUITools::strDic.Find(title);
        return e && e->parameter.is_type<std::string>() ? e->parameter.get_value<std::string>()
                                                        : std::string();
    }
};

TEST_F(CameraRigsTest, AccumulatedInputStopsAtTheExclusiveLimits) {
    CameraLimit* rig = Rig();
    rig->isDebug = true;
    rig->ApplyChange(79.5f, 0);
    EXPECT_FLOAT_EQ(rig->addUpX, 79.5f);
    float yaw = rig->lastRot.y;
    // 79.5 + 0.5 reaches the limit 80: put back, no turn this step.
    rig->ApplyChange(0.5f, 0);
    EXPECT_FLOAT_EQ(rig->addUpX, 79.5f);
    EXPECT_FLOAT_EQ(rig->lastRot.y, yaw);
    // Entry 1 reports that the x sum was put back to 79.5.
    EXPECT_EQ(VxGUITools::dic.Find(1)->parameter.get_value<std::string>(), "还原 x 79.5");
    // The overlay shows the step that was asked for, even though it was refused.
    EXPECT_EQ(Overlay("增量1 "), "x: 0.5  y: 0");
    EXPECT_EQ(Overlay("增量3 "), "xMinLimit: -20  xMaxLimit: 80");
    // A smaller step still fits; the pitch goes the other way of y.
    float pitch = rig->lastRot.x;
    rig->ApplyChange(0.25f, 10);
    EXPECT_FLOAT_EQ(rig->addUpX, 79.75f);
    EXPECT_FLOAT_EQ(rig->lastRot.y, yaw + 0.25f);
    EXPECT_FLOAT_EQ(rig->lastRot.x, pitch - 10.0f);
    rig->ApplyChange(0, -31);  // 10 - 31 = -21 is below yMinLimit -20
    EXPECT_FLOAT_EQ(rig->addUpY, 10.0f);

    // Both start at 1, so the 0 expected in outX has to be written by the call.
    float outX = 1, outY = 1;
    // Each axis is judged by itself. The x step is refused and its sum stays, while y passes and
    // grows to 10 + 5 = 15.
    rig->CanRotation(0.5f, 5, true, outX, outY);
    EXPECT_EQ(outX, 0.0f);  // 79.75 + 0.5 >= 80
    EXPECT_EQ(outY, 5.0f);
    EXPECT_FLOAT_EQ(rig->addUpX, 79.75f);
    EXPECT_FLOAT_EQ(rig->addUpY, 15.0f);

    rig->ClearOperationData();
    EXPECT_EQ(rig->addUpX, 0.0f);
    EXPECT_FALSE(rig->isSetLastRot);
}

TEST_F(CameraRigsTest, TouchDragsOnAPhone) {
    Application::SetPlatform("Android");
    CameraLimit* rig = Rig();
    EXPECT_TRUE(rig->isTouchInput);
    EXPECT_FALSE(rig->isMouseInput);
    rig->isUpdate = true;
    auto touch = ScriptedInput::Install();
    touch->TouchBegin(0, {300, 300});
    Step();
    // The finger's first place is where the drag starts: no turn yet.
    EXPECT_EQ(rig->addUpX, 0.0f);
    EXPECT_EQ(rig->addUpY, 0.0f);
    EXPECT_EQ(rig->lastPos, Vector2(300, 300));
    float x = rig->addUpX, y = rig->addUpY;
    touch->TouchMove(0, {300.05f, 300});
    Step();
    EXPECT_EQ(rig->addUpX, x);  // under 0.1 pixel: nothing
    EXPECT_EQ(rig->addUpY, y);
    EXPECT_EQ(rig->lastPos, Vector2(300, 300));
    touch->TouchMove(0, {900, 300});
    Step();
    // A large move counts as a move of length 1 pixel: 30 per second x one frame.
    EXPECT_NEAR(rig->addUpX - x, 30.0f * kFrame, 1e-4f);
    EXPECT_EQ(rig->addUpY, y);
    // The target turns toward the goal angles.
    EXPECT_GT(rig->limitTarget->eulerAngles().y, 0.0f);
    // A later finger far away starts a new drag, not a jump from the last one.
    touch->TouchEnd(0, {900, 300});
    Step(2);
    x = rig->addUpX;
    touch->TouchBegin(1, {100, 900});
    Step();
    EXPECT_EQ(rig->addUpX, x);
    EXPECT_EQ(rig->lastPos, Vector2(100, 900));
}

// The first pointer position (at start, and after the pointer left the window)
// is where the pointer is: no drag, so the camera does not start turned.
TEST_F(CameraRigsTest, TheFirstPointerPositionIsNoDrag) {
    CameraLimit* rig = Rig();
    rig->isMouseInput = true;
    rig->isUpdate = true;
    auto mouse = ScriptedInput::Install();
    mouse->MoveMouse({500, 700});
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(rig->addUpX, 0.0f);
    EXPECT_EQ(rig->addUpY, 0.0f);
    mouse->MoveMouse({510, 700});
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
    EXPECT_GT(rig->addUpX, 0.0f);
    const float x = rig->addUpX;
    InputEvent left;
    left.type = InputEventType::PointerLeft;
    mouse->Event(left);
    Step();
    mouse->MoveMouse({100, 100});  // back in the window elsewhere
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(rig->addUpX, x);
    EXPECT_EQ(rig->limitTarget->eulerAngles(), Vector3(0, rig->limitTarget->eulerAngles().y, 0));
}

// Moving the target: the goal starts where the target stands, not at the origin.
TEST_F(CameraRigsTest, PositionFollowingStartsAtTheTargetsPlace) {
    CameraLimit* rig = Rig();
    rig->limitTarget->set_position({5, 6, 7});
    rig->isLimitPosition = true;
    rig->isLimitRotation = false;
    for (int i = 0; i < 60; ++i) rig->ApplyChange(0.1f, 0.0f);  // six units to the right in all
    const Vector3 p = rig->limitTarget->position();
    EXPECT_NEAR(rig->curPos.x, 11.0f, 1e-3f);
    EXPECT_NEAR(rig->curPos.y, 6.0f, 1e-4f);
    EXPECT_NEAR(rig->curPos.z, 7.0f, 1e-4f);
    EXPECT_GT(p.x, 5.0f);
    EXPECT_LE(p.x, 11.0f);
    EXPECT_NEAR(p.y, 6.0f, 1e-4f);
    EXPECT_NEAR(p.z, 7.0f, 1e-4f);
}

TEST_F(CameraRigsTest, DesktopRigWithoutTargetSaysSoOnce) {
    SceneObject* o = SceneObject::Create("Rig");
    auto* rig = o->AddComponent<CameraLimit>();
    EXPECT_FALSE(rig->isTouchInput);
    rig->isUpdate = true;
    // Five frames run without a target. A warning given in each of them would make the count five
    // instead of one.
    Step(5);
    EXPECT_EQ(log->Count(LogType::Warning), 1);
    EXPECT_EQ(rig->addUpX, 0.0f);
}

TEST_F(CameraRigsTest, CameraFitsTheScreenAspect) {
    struct Case {
        int screenW, screenH;
        bool orthographic;
        float expected;  // field of view, or orthographic size
    };
    // For 1080 x 2340 the ratio is 0.5625 / 0.4615 = 1.21875, which gives a field of view of about
    // 65.8 or a size of about 6.09. Ratios of 1 or less leave the camera alone; 1800 x 2400 has
    // 0.75 but is treated as a case of its own.
    const Case cases[] = {
        {1080, 2340, false, 60 * 0.9f * 1.21875f},  // taller than 720 x 1280
        {1800, 2400, false, 97},                    // the special screen
        {1800, 2400, true, 5},                      // field of view 97, the size untouched
        {1440, 1280, false, 60},                    // wider: unchanged
        {1080, 2340, true, 5 * 1.21875f},
        {720, 1280, false, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH) +
                     (c.orthographic ? " ortho" : ""));
        Screen::SetSize(c.screenW, c.screenH);
        SceneObject* o = SceneObject::Create("Camera");
        auto* cam = o->AddComponent<Camera>();
        cam->orthographic = c.orthographic;
        auto* fit = o->AddComponent<ResolutionAdaptive>();
        fit->camera = Ref<Camera>(cam);
        fit->width = 720;
        fit->height = 1280;
        // The fields are read in Start and not when the component is added, so they must be set
        // before this step.
        Step();  // Start
        EXPECT_NEAR(c.orthographic ? cam->orthographicSize : cam->fieldOfView, c.expected, 1e-3f);
        Object::DestroyImmediate(o);
    }
}

TEST_F(CameraRigsTest, CallerFitAndMissingCameras) {
    Screen::SetSize(1080, 2340);
    SceneObject* o = SceneObject::Create("Main Camera");
    auto* cam = o->AddComponent<Camera>();
    ResolutionAdaptive fit;
    fit.width = 720;
    fit.height = 1280;
    fit.MainCameraAdjust();  // no camera set: the main camera
    // r = (720 / 1280) / (1080 / 2340) = 1.21875
    EXPECT_NEAR(cam->fieldOfView, 60 * 1.21875f, 1e-3f);
    EXPECT_TRUE(log->Contains("1.21875"));

    Object::DestroyImmediate(o);
    int errors = log->Count(LogType::Error);
    fit.MainCameraAdjust();
    fit.MainCameraAdjust2();
    EXPECT_EQ(log->Count(LogType::Error), errors + 2);

    // Repeated calls give the same fit; an orthographic size widens the size.
    SceneObject* o3 = SceneObject::Create("Main Camera");
    auto* ortho = o3->AddComponent<Camera>();
    ortho->orthographic = true;
    ortho->orthographicSize = 5;
    ortho->fieldOfView = 60;
    for (int i = 0; i < 3; ++i) {
        fit.MainCameraAdjust();
        EXPECT_NEAR(ortho->orthographicSize, 5 * 1.21875f, 1e-4f) << "call " << i;
        EXPECT_EQ(ortho->fieldOfView, 60.0f);
    }
    Object::DestroyImmediate(o3);
    SceneObject* o4 = SceneObject::Create("Main Camera");
    auto* persp = o4->AddComponent<Camera>();
    fit.MainCameraAdjust();
    fit.MainCameraAdjust();
    EXPECT_NEAR(persp->fieldOfView, 60 * 1.21875f, 1e-3f);
    Object::DestroyImmediate(o4);
    errors = log->Count(LogType::Error);

    SceneObject* o2 = SceneObject::Create("Camera");
    auto* cam2 = o2->AddComponent<Camera>();
    fit.camera = Ref<Camera>(cam2);
    fit.height = 0;  // not a size
    fit.MainCameraAdjust2();
    EXPECT_EQ(cam2->fieldOfView, 60.0f);
    EXPECT_EQ(log->Count(LogType::Error), errors + 1);
}

// One frame with a target that is not a finite place: the camera waits it out
// and follows again, instead of keeping a NaN position for good.
TEST_F(CameraRigsTest, FollowSkipsAFrameWithANaNTarget) {
    SceneObject* player = SceneObject::Create("Player");
    SceneObject* camObj = SceneObject::Create("Camera");
    camObj->transform()->set_position({0, 5, -10});
    auto* follow = camObj->AddComponent<CameraFollow>();
    follow->SetTarget(player->transform());
    player->transform()->set_position({NAN, 0, 0});
    Step(1);
    EXPECT_EQ(camObj->transform()->position(), Vector3(0, 5, -10));
    player->transform()->set_position({0, 0, 4});
    Step(60);
    const Vector3 p = camObj->transform()->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_GT(p.z, -10.0f);
    EXPECT_EQ(follow->offsetStation, Vector3(0, 5, -10));
}

}  // namespace
}  // namespace Tessor
