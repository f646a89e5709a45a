// OnGUI calls drawn by Dear ImGui in the window, and window clicks reaching them.
#include <gtest/gtest.h>

#ifdef TANK_HAVE_GUI
#include "Engine/Core/Behaviour.h"
#include "Engine/GUI/GUI.h"
#include "Tests/Engine/Platform/PlatformTestFixture.h"

using namespace engine;

namespace {

class ButtonPanel : public Behaviour {
public:
    int clicks = 0;
    void OnGUI() override {
        if (GUI::Button(Rect(10, 10, 60, 40), GUIContent("Go"))) ++clicks;
    }
};

class ImGuiDrawTest : public engine::test::PlatformTest {
protected:
    // Moves the mouse to (x, y) (window points, y down), presses and releases
    // the left button, one frame per event.
    void Click(int x, int y) {
        for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            if (type == SDL_MOUSEMOTION) {
                e.motion.x = x, e.motion.y = y;
            } else {
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                e.button.x = x, e.button.y = y;
                e.button.clicks = 1;
            }
            SDL_PushEvent(&e);
            runner->Frame();
        }
        runner->Frame();
    }
};

TEST_F(ImGuiDrawTest, OnGuiButtonIsDrawnAndClickable) {
    MakeCamera(Color::black);
    auto* panel = SceneObject::Create("Panel")->AddComponent<ButtonPanel>();
    runner->Frame();
    runner->Frame();
    const int h = runner->drawableHeight();
    // The button's face (GUI rects run y down from the top).
    EXPECT_GT(engine::test::Brightness(Average(20, h - 45, 40, 20)), 0.05f);
    EXPECT_LT(engine::test::Brightness(Average(75, h - 45, 10, 10)), 0.01f) << "nothing beside it";
    EXPECT_EQ(panel->clicks, 0);

    Click(40, 30);
    EXPECT_EQ(panel->clicks, 1) << "a click inside the button's rect";
    Click(80, 100);
    EXPECT_EQ(panel->clicks, 1) << "a click outside it does nothing";
}

}  // namespace
#endif
