/*
 * Checks the way from SDL events to the engine's input in two parts. The fixture tests put events
 * on SDL's queue and run a frame, which has to collect them before Input or the quit request is
 * read. The SdlInputTranslate tests call the translation directly, without a window, so they also
 * run where the fixture skips.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Application.h"
#include "Engine/Platform/SdlInput.h"
#include "Tests/Engine/Platform/PlatformTestFixture.h"

using namespace engine;

namespace {

class WindowInputTest : public engine::test::PlatformTest {
protected:
    // Only queues the event: Input does not change until the next Frame(). x and y are window
    // points with y down.
    void PushMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        e.button.clicks = 1;
        SDL_PushEvent(&e);
    }
    void PushKey(Uint32 type, SDL_Scancode sc) {
        SDL_Event e{};
        e.type = type;
        // Only the scancode is filled in, so the mapping has to go by the key's position and not
        // by its symbol.
        e.key.keysym.scancode = sc;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
};

TEST_F(WindowInputTest, LeftButtonIsThePrimaryTouchWithBottomUpY) {
    const int h = runner->drawableHeight();
    PushMouse(SDL_MOUSEBUTTONDOWN, 20, 30);
    runner->Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 20.0f);
    // y is flipped: 30 from the top of a window 160 high is 130 from the bottom.
    EXPECT_FLOAT_EQ(Input::mousePosition().y, static_cast<float>(h - 30));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // No new event arrives for this frame. The button stays held, but its "down" flag lasts one
    // frame only.
    runner->Frame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    PushMouse(SDL_MOUSEBUTTONUP, 20, 30);
    runner->Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(WindowInputTest, KeysMapFromScancodesAndEscapeQuits) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
    EXPECT_TRUE(runner->Frame());
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(runner->Frame()) << "Escape asks the loop to quit";
    EXPECT_TRUE(Application::quitRequested());
    // The request belongs to the whole application and would otherwise still be set for later
    // tests.
    Application::ClearQuitRequest();
}

TEST_F(WindowInputTest, ClosingTheWindowQuits) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_FALSE(runner->Frame());
    Application::ClearQuitRequest();
}

TEST(SdlInputTranslate, ScalesWindowPointsToPixelsAndMapsWheelAndFingers) {
    platform::SdlInput in;
    in.SetSizes(100, 200, 200, 400);  // a high-dpi screen: 2 pixels per point
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 10;
    e.motion.y = 50;
    e.motion.xrel = 3;
    e.motion.yrel = 4;
    auto ev = in.Translate(e);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].type, InputEventType::MouseMove);
    // 10 points * 2 = 20 pixels across. Down the window, 50 points are 100 pixels from the top,
    // which is 400 - 100 = 300 from the bottom.
    EXPECT_FLOAT_EQ(ev[0].position.x, 20.0f);
    EXPECT_FLOAT_EQ(ev[0].position.y, 300.0f);
    // Unlike the position, the delta is not scaled: 4 becomes -4, not -8.
    EXPECT_FLOAT_EQ(ev[0].delta.y, -4.0f) << "down the window is down the screen";

    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    ev = in.Translate(e);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_FLOAT_EQ(ev[0].delta.y, 2.0f);

    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 3;
    // SDL gives finger positions as fractions of the window: 0.25 * 200 = 50 across, and 400 -
    // 0.25 * 400 = 300 up.
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.25f;
    ev = in.Translate(e);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].type, InputEventType::TouchBegin);
    EXPECT_EQ(ev[0].fingerId, 3);
    EXPECT_FLOAT_EQ(ev[0].position.x, 50.0f);
    EXPECT_FLOAT_EQ(ev[0].position.y, 300.0f);

    // Mouse events SDL synthesises from fingers are dropped (the finger is the touch).
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = SDL_TOUCH_MOUSEID;
    EXPECT_TRUE(in.Translate(e).empty());
}

TEST(SdlInputTranslate, ScancodesMapToEngineKeys) {
    struct Case {
        SDL_Scancode sc;
        KeyCode key;
    } cases[] = {{SDL_SCANCODE_A, KeyCode::A},
                 {SDL_SCANCODE_Z, KeyCode::Z},
                 {SDL_SCANCODE_0, KeyCode::Alpha0},
                 {SDL_SCANCODE_9, KeyCode::Alpha9},
                 {SDL_SCANCODE_F12, KeyCode::F12},
                 {SDL_SCANCODE_KP_0, KeyCode::Keypad0},
                 {SDL_SCANCODE_SPACE, KeyCode::Space},
                 {SDL_SCANCODE_UP, KeyCode::UpArrow},
                 {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
                 {SDL_SCANCODE_RETURN, KeyCode::Return},
                 {SDL_SCANCODE_APPLICATION, KeyCode::None}};
    // SDL numbers its digit keys from 1 to 9 with 0 last, so the 0 and 9 cases catch a mapping
    // that simply counts up from 0. The last case is a key without an engine code, which must give
    // None.
    for (const Case& c : cases)
        EXPECT_EQ(platform::KeyFromScancode(c.sc), c.key) << SDL_GetScancodeName(c.sc);
}

}  // namespace
