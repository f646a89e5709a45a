/*
 * Drives the input system with scripted events and checks what game code would read frame by
 * frame. Presses, taps and mouse moves are queued in the script, a step takes them in, and the
 * static Input queries then describe that one frame. Down and up states are therefore checked
 * right after the step that brings them and again one step later, when they must be gone. The
 * fixture resets Input on both sides of a test because its state is global.
 */
#include <gtest/gtest.h>

#include "Engine/Input/Input.h"
#include "Engine/Input/ScriptedInput.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

class InputTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Comes before the script is installed, so the script starts on fresh state.
        Input::Reset();
        script = ScriptedInput::Install();
    }
    void TearDown() override {
        // Runs before the base class takes the engine down.
        Input::Reset();
        EngineTest::TearDown();
    }
    std::shared_ptr<ScriptedInput> script;
};

TEST_F(InputTest, KeyDownAndUpHoldForExactlyOneFrame) {
    script->Press(KeyCode::Space);
    Step(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyDown("space"));
    EXPECT_TRUE(Input::anyKeyDown());
    Step(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    // This reports the frame of the press, while anyKey below reports a key that is still held.
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_TRUE(Input::anyKey());
    script->Release(KeyCode::Space);
    Step(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    Step(1);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::anyKey());
    // An unknown name is an error and is not read as a key that is up.
    EXPECT_THROW(Input::GetKey("no such key"), std::invalid_argument);
}

TEST_F(InputTest, ScheduledByFrameAndTime) {
    // Frames are scheduled relative to the current count, so the test doesn't depend on where
    // counting starts.
    int start = Time::frameCount();
    script->AtFrame(start + 3).Press(KeyCode::A).AtTime(1.0f).Release(KeyCode::A);
    int downFrames = 0, held = 0;
    for (int i = 0; i < 90; ++i) {
        Step(1);
        // The bool adds 0 or 1, which counts the frames.
        downFrames += Input::GetKeyDown(KeyCode::A);
        held += Input::GetKey(KeyCode::A);
    }
    EXPECT_EQ(downFrames, 1);
    // With steps of a sixtieth of a second the key is held from frame 3 to about frame 60, some 57
    // frames. The bounds leave room for where the 1.0 s mark falls.
    EXPECT_GT(held, 50);
    EXPECT_LT(held, 60);
    EXPECT_TRUE(script->idle());
}

TEST_F(InputTest, AxisSmoothsToOneAndBackAndSnapsOnReversal) {
    script->Press(KeyCode::D);
    Step(1, 0.05f);
    float first = Input::GetAxis("Horizontal");
    // One step moves the axis by 3 * 0.05 = 0.15, while the raw axis jumps straight to 1.
    EXPECT_NEAR(first, 0.15f, 1e-4f);  // sensitivity 3 per second
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    Step(10, 0.05f);
    // Ten more steps would add 1.5, so the value must have been held at 1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    script->Release(KeyCode::D);
    Step(1, 0.05f);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.85f, 1e-4f);  // gravity 3 per second
    Step(10, 0.05f);
    // Falling by 0.15 a step from 0.85 must end at 0 and not swing to the negative side.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);

    script->Press(KeyCode::UpArrow);
    Step(5, 0.05f);
    EXPECT_GT(Input::GetAxis("Vertical"), 0.5f);
    script->Release(KeyCode::UpArrow).Press(KeyCode::S);
    Step(1, 0.05f);
    // Five steps had brought the axis to 0.75. Without the snap, one step back would leave 0.60
    // instead of -0.15.
    EXPECT_NEAR(Input::GetAxis("Vertical"), -0.15f, 1e-4f);  // snapped to 0 first
    EXPECT_THROW(Input::GetAxis("Steer"), std::invalid_argument);
}

TEST_F(InputTest, TapShowsAsTouchAndMouseButtonZero) {
    // A single tap covers several frames: the touch begins in the first, ends in the second, where
    // it is still counted, and is gone in the third.
    script->Tap({100, 200});
    Step(1);
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.position, Vector2(100, 200));
    EXPECT_EQ(t.tapCount, 1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));
    Step(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    Step(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);

    // The second tap is 2 and 1 pixels away from the first.
    script->Tap({102, 201});  // soon after, close by: a double tap
    Step(1);
    EXPECT_EQ(Input::GetTouch(0).tapCount, 2);
}

TEST_F(InputTest, FingerDownAndUpInOneFrameAreBothSeen) {
    // Both events arrive before one frame. The end is held over to the next, otherwise the touch
    // would be over before game code saw it begin.
    Input::PushEvent(InputEvent::Finger(InputEventType::TouchBegin, 3, {5, 5}));
    Input::PushEvent(InputEvent::Finger(InputEventType::TouchEnd, 3, {6, 5}));
    Step(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Step(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The end carries its own position: (6, 5) - (5, 5) = (1, 0).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(1, 0));
}

TEST_F(InputTest, MouseActsAsOneTouchAndGivesMouseAxes) {
    // The move comes first, so that the touch begins at (10, 10).
    script->MoveMouse({10, 10}).MouseDown(0);
    Step(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    script->MoveMouse({40, 0});
    Step(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -10));
    // The axis is a tenth of the movement in pixels: 30 gives 3.0, and -10 gives -1.0 on y.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    script->MouseUp(0);
    Step(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The mouse did not move in this frame, and the last movement must not linger.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    script->Scroll({0, 2});
    Step(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    // Scrolling with no button held does not count as a touch.
    EXPECT_EQ(Input::touchCount(), 0);
}
