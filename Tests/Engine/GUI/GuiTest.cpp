/*
 * Checks an immediate-mode GUI through a recorder instead of a screen. Panel issues its controls
 * in OnGUI, a step runs one pass, and the recorder keeps the calls of that pass with their rects,
 * styles and values. Scripted clicks and edits take the opposite way: they are queued in the
 * recorder before a step and come back to the panel as return values of its controls. The recorder
 * is a single shared instance, so it is cleared for a new test.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Behaviour.h"
#include "Engine/GUI/GUI.h"
#include "Engine/GUI/GuiRecorder.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

namespace {

// A debug panel as tools write them.
class Panel : public Behaviour {
public:
    // The edit test finds this field by the "name:" in its text, so the two must be changed
    // together.
    std::string field = "name: tank";
    bool toggled = false;
    int clicks = 0;
    Vector2 scroll;
    // The order of the calls matters, since the tests expect the labels in this order and address
    // controls by index. A control keeps no state between passes: what it returns has to be stored
    // and handed in again.
    void OnGUI() override {
        GUIStyle big;
        big.fontSize = 60;
        big.normal.textColor = Color::black;
        // Stands outside the area with a rect of its own, so it is recorded first and with that
        // rect unchanged.
        GUI::Label(Rect(0, 100, 200, 200), "FPS:60.00", big);
        GUILayout::BeginArea(Rect(10, 10, 300, 400));
        GUILayout::Label("title");
        if (GUILayout::Button("Fire")) ++clicks;
        field = GUILayout::TextField(field);
        GUILayout::BeginHorizontal();
        GUILayout::Label("a", {GUILayout::Width(50)});
        GUILayout::Label("b", {GUILayout::Width(70)});
        GUILayout::EndHorizontal();
        toggled = GUILayout::Toggle(toggled, "debug");
        scroll = GUILayout::BeginScrollView(scroll, {GUILayout::Height(100)});
        for (int i = 0; i < 3; ++i) GUILayout::Label("row " + std::to_string(i));
        GUILayout::EndScrollView();
        GUILayout::EndArea();
    }
};

class GuiTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GuiRecorder::I().Clear();
        panel = SceneObject::Create("panel")->AddComponent<Panel>();
    }
    Panel* panel = nullptr;
};

TEST_F(GuiTest, PassIsRecordedWithRectsStylesAndLayout) {
    Step();
    const auto& calls = GuiRecorder::I().lastPass();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].kind, GuiCall::Kind::Label);
    EXPECT_EQ(calls[0].text, "FPS:60.00");
    EXPECT_EQ(calls[0].rect, Rect(0, 100, 200, 200));
    EXPECT_EQ(calls[0].style.fontSize, 60);
    EXPECT_EQ(calls[0].style.normal.textColor, Color::black);
    EXPECT_EQ(GuiRecorder::I().Texts(GuiCall::Kind::Label),
              (std::vector<std::string>{"FPS:60.00", "title", "a", "b", "row 0", "row 1", "row 2"}));
    // Layout: inside the area, one below the other; the horizontal pair side by side.
    const GuiCall* title = GuiRecorder::I().Find("title");
    const GuiCall* fire = GuiRecorder::I().Find("Fire");
    const GuiCall* a = GuiRecorder::I().Find("a");
    const GuiCall* b = GuiRecorder::I().Find("b");
    // Stops the test here if a control was not found, before the pointers are used.
    ASSERT_TRUE(title && fire && a && b);
    EXPECT_EQ(title->rect.x, 10);
    EXPECT_EQ(title->rect.y, 10);
    // The button starts at or below the bottom of the title; 0.01 allows for rounding in the sum.
    EXPECT_GT(fire->rect.y, title->rect.y + title->rect.height - 0.01f);
    EXPECT_EQ(a->rect.y, b->rect.y);
    // The 2 is the gap between neighbours, so with a width of 50 the second label starts 52 to the
    // right of the first.
    EXPECT_EQ(b->rect.x, a->rect.x + 50 + 2);
    EXPECT_EQ(a->rect.width, 50);
    // Each pass replaces the last.
    Step(2);
    EXPECT_EQ(GuiRecorder::I().lastPass().size(), calls.size());
    // One pass from the first step and two from the last call, counted from the Clear in SetUp.
    EXPECT_EQ(GuiRecorder::I().passCount(), 3);
}

TEST_F(GuiTest, ScriptedClicksAndEditsApplyToTheNextPassOnly) {
    Step();
    // Scripts are queued before the step whose pass is to use them.
    GuiRecorder::I().ScriptClick("Fire");
    GuiRecorder::I().ScriptText("name:", "name: rival");
    GuiRecorder::I().ScriptToggle("debug");
    Step();
    EXPECT_EQ(panel->clicks, 1);
    EXPECT_EQ(panel->field, "name: rival");
    EXPECT_TRUE(panel->toggled);
    EXPECT_TRUE(GuiRecorder::I().Find("Fire")->value);
    Step();
    EXPECT_EQ(panel->clicks, 1);  // one click only
    EXPECT_EQ(panel->field, "name: rival");
    // By index, and a script that matches nothing is dropped after the pass.
    GuiRecorder::I().ScriptClick(0);
    GuiRecorder::I().ScriptClick("Nope");
    // Index 0 counts controls of one kind: the first call of the pass is a label, yet 0 reaches
    // the button above and the text field here.
    GuiRecorder::I().ScriptText(0, "x");
    Step(2);
    // Two passes ran but the click was used up in the first, so the count goes from 1 to 2.
    EXPECT_EQ(panel->clicks, 2);
    EXPECT_EQ(panel->field, "x");
    // Disabled GUI: buttons do not report clicks.
    GUI::enabled = false;
    GuiRecorder::I().ScriptClick("Fire");
    Step();
    // The flag is static and would otherwise stay off for the tests that follow.
    GUI::enabled = true;
    EXPECT_EQ(panel->clicks, 2);
}

}  // namespace
