// OnGUI calls drawn by Dear ImGui in the window.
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

class ImGuiDrawTest : public test::PlatformTest {};

TEST_F(ImGuiDrawTest, OnGuiButtonIsDrawnWhereItsRectSays) {
    MakeCamera(Color::black);
    auto* panel = SceneObject::Create("Panel")->AddComponent<ButtonPanel>();
    runner->Frame();
    runner->Frame();
    const int h = runner->drawableHeight();
    // The button's face (GUI rects run y down from the top).
    EXPECT_GT(test::Brightness(Average(20, h - 45, 40, 20)), 0.05f);
    EXPECT_LT(test::Brightness(Average(75, h - 45, 10, 10)), 0.01f) << "nothing beside it";

    EXPECT_EQ(panel->clicks, 0);
}

}  // namespace
#endif
