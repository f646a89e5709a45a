/*
 * Drives the debug overlays frame by frame and checks what they draw. Overlays are added to scene
 * objects, Step(1) runs a frame, and GuiRecorder then holds the draw calls of the last pass for
 * comparison. Clicks and typed text are scripted on the recorder before a Step and are answered
 * during it. VxGUITools keeps its entries in static tables, dic by number and strDic by title, so
 * the fixture empties them around every test.
 */
#include <gtest/gtest.h>

#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"
#include "Engine/GUI/GuiRecorder.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "TessorCode/GM/ShowFPSTool.h"
#include "TessorCode/GM/UGUIDebug.h"
#include "TessorCode/GM/VxGUITools.h"
#include "TessorCode/GM/WebGMControl.h"
#include "Tests/Support/EngineTest.h"

using namespace Tessor;
using engine::GuiCall;
using engine::GuiRecorder;

class OverlayTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The tables are static: an entry left by an earlier test would shift the numbers and
        // sizes checked here.
        VxGUITools::ResetAll();
    }
    void TearDown() override {
        VxGUITools::ResetAll();
        EngineTest::TearDown();
    }
    std::vector<std::string> Drawn(GuiCall::Kind kind) const { return GuiRecorder::I().Texts(kind); }
};

TEST_F(OverlayTest, RegistryNumbering) {
    EXPECT_EQ(VxGUITools::AddUI(GUIType::Label, 1), 1);
    EXPECT_EQ(VxGUITools::AddUI(GUIType::Label, 2), 2);
    EXPECT_EQ(VxGUITools::GetId(), 2);
    // Count runs one ahead of the last number given out: after numbers 1 and 2, GetId() is 2 and
    // Count is 3.
    EXPECT_EQ(VxGUITools::Count, 3);
    // Passing true takes the value out as it is read, so the second read of 2 finds nothing,
    // though entry 2 stays in dic.
    EXPECT_EQ(VxGUITools::GetParameter(2, true).get_value<int>(), 2);
    EXPECT_FALSE(VxGUITools::GetParameter(2, false).is_valid());
    EXPECT_FALSE(VxGUITools::GetParameter(99, false).is_valid());
    VxGUITools::SetParameter(99, 5);  // no entry: nothing happens
    // Neither the read nor the write of 99 may add an entry, so just 1 and 2 are counted.
    EXPECT_EQ(VxGUITools::dic.size(), 2u);
    VxGUITools::RemoveUI(1);
    EXPECT_EQ(VxGUITools::dic.size(), 1u);
}

TEST_F(OverlayTest, ReturnedEntryStaysValidAsOthersComeAndGo) {
    VxGUITools::GUIUIBase* kept = VxGUITools::ShowUI("kept", 1);
    VxGUITools::GUIUIBase* byId = VxGUITools::ShowUI(7, 1);
    // Callers hold on to the returned pointer, so 64 further entries in each table, and one
    // removal, must not move or free the two kept ones.
    for (int i = 0; i < 64; ++i) {
        VxGUITools::ShowUI("other" + std::to_string(i), i);
        VxGUITools::ShowUI(100 + i, i);
    }
    VxGUITools::RemoveUI(100);
    kept->parameter = 42;
    byId->parameter = 43;
    EXPECT_EQ(VxGUITools::strDic.Find("kept")->parameter.get_value<int>(), 42);
    EXPECT_EQ(VxGUITools::GetParameter(7, false).get_value<int>(), 43);
}

TEST_F(OverlayTest, EntriesDrawnByNumberThenByTitle) {
    auto* tools = engine::SceneObject::Create("GUI")->AddComponent<VxGUITools>();
    VxGUITools::ShowUI("Speed", 3.5f);
    // A repeated title reuses its entry, hence one "Speed" in strDic and one label on screen.
    VxGUITools::ShowUI("Speed", 3.5f);
    const int field = VxGUITools::AddUI(GUIType::TextField, std::string("v"));
    const int button = VxGUITools::AddUI(GUIType::Button, std::string("Go"));
    VxGUITools::ShowUI(3, std::string("x"));  // by number: no title
    Step(1);
    EXPECT_EQ(VxGUITools::strDic.size(), 1u);
    // Numbered entries come first although "Speed" was added earlier. Without a title the
    // separator is still drawn, giving ": x".
    EXPECT_EQ(Drawn(GuiCall::Kind::Label), (std::vector<std::string>{": x", "Speed: 3.5"}));
    EXPECT_EQ(Drawn(GuiCall::Kind::TextField), (std::vector<std::string>{": v"}));
    EXPECT_EQ(Drawn(GuiCall::Kind::Button), (std::vector<std::string>{"Go"}));
    const GuiCall* label = GuiRecorder::I().Find("Speed: 3.5");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->style.fontSize, 39);
    EXPECT_EQ(label->style.normal.textColor, engine::Color::black);

    GuiRecorder::I().ScriptClick("Go");
    // The scripted text is the whole content of the field, prefix included. The prefix has to be
    // stripped before storing, or the next pass would show ": : edited".
    GuiRecorder::I().ScriptText(0, ": edited");
    Step(1);
    EXPECT_TRUE(VxGUITools::GetParameter(button, false).get_value<bool>());
    EXPECT_EQ(VxGUITools::GetParameter(field, false).get_value<std::string>(), "edited");
    // A click lasts for one pass: the parameter is true after the click and false after the next
    // Step. It held the caption "Go" before, so the caption has to survive that overwrite.
    Step(1);
    EXPECT_FALSE(VxGUITools::GetParameter(button, false).get_value<bool>());
    EXPECT_EQ(Drawn(GuiCall::Kind::Button), (std::vector<std::string>{"Go"}));           // caption kept
    EXPECT_EQ(Drawn(GuiCall::Kind::TextField), (std::vector<std::string>{": edited"}));  // title not repeated

    tools->isShow = false;
    Step(1);
    EXPECT_TRUE(GuiRecorder::I().lastPass().empty());
}

TEST_F(OverlayTest, FrameRateMeasuredOverRealTimeAndTargetSet) {
    auto* fps = engine::SceneObject::Create("FPS")->AddComponent<ShowFPSTool>();
    fps->state = FrameState::Lock;
    fps->frameRate = 30;
    Step(1, 1.0f / 30.0f);
    EXPECT_EQ(engine::Time::targetFrameRate(), 30);
    // Twenty frames of 1/30 s cover about 0.67 s, and a result from 28 to 32 passes.
    Step(20, 1.0f / 30.0f);
    EXPECT_NEAR(fps->fps, 30.0f, 2.0f);
    const GuiCall* label = nullptr;
    // The text carries the measured value, so the label is found by its prefix; rfind with
    // position 0 matches at the start alone.
    for (const auto& c : GuiRecorder::I().lastPass())
        if (c.text.rfind("FPS:", 0) == 0) label = &c;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->style.fontSize, 60);
    EXPECT_EQ(label->rect, engine::Rect(0, 100, 200, 200));
    char expected[32];
    std::snprintf(expected, sizeof expected, "FPS:%.2f", static_cast<double>(fps->fps));
    EXPECT_EQ(label->text, expected);
    fps->state = FrameState::None;
    // Leaving Lock replaces the locked 30 with a target of 100 on the next frame.
    Step(1, 1.0f / 30.0f);
    EXPECT_EQ(engine::Time::targetFrameRate(), 100);
}

TEST_F(OverlayTest, MarkersAreMadeOnceHiddenAndShownAgain) {
    auto* canvas = engine::SceneObject::CreateUI("Canvas");
    auto* pre = engine::SceneObject::CreateUI("Marker");
    // The marker template is nested: Marker holds Back with the Image, and Back holds Label with
    // the Text.
    auto* img = engine::SceneObject::CreateUI("Back", pre->transform());
    img->AddComponent<engine::Image>();
    engine::SceneObject::CreateUI("Label", img->transform())->AddComponent<engine::Text>();
    auto* dbg = engine::SceneObject::Create("Debug")->AddComponent<UGUIDebug>();
    dbg->target =
        engine::Ref<engine::RectTransform>(static_cast<engine::RectTransform*>(canvas->transform()));
    dbg->debugPre = engine::Ref<engine::SceneObject>(pre);
    EXPECT_EQ(UGUIDebug::I(), dbg);

    dbg->DebugId(7, "seven", engine::Vector3(10, 20, 0));
    Step(1);
    ASSERT_EQ(dbg->imageDic.size(), 1u);
    // This reference is used to the end of the test, so entry 7 must be hidden by Clear(), not
    // erased.
    auto& m = dbg->imageDic[7];
    EXPECT_EQ(m.text->text(), "seven");
    EXPECT_EQ(m.back->gameObject()->name(), "7");
    EXPECT_EQ(m.back->transform()->position(), engine::Vector3(10, 20, 0));
    EXPECT_TRUE(m.back->gameObject()->activeInHierarchy());
    dbg->Clear();
    Step(1);
    EXPECT_FALSE(m.back->gameObject()->activeInHierarchy());
    dbg->DebugId(7, "again", engine::Vector3(0, 0, 0));
    Step(1);
    EXPECT_EQ(dbg->imageDic.size(), 1u);
    EXPECT_TRUE(m.back->gameObject()->activeInHierarchy());
    // The second DebugId(7, ...) reuses the hidden marker; a new copy would make two children
    // under the canvas.
    EXPECT_EQ(canvas->transform()->childCount(), 1u);
    dbg->isDebug = false;
    Step(1);
    EXPECT_FALSE(m.back->gameObject()->activeInHierarchy());
}

TEST_F(OverlayTest, ConsoleShowsItsOwnLogWhenDebugging) {
    auto* gm = engine::SceneObject::Create("Console")->AddComponent<WebGMControl>();
    // Port 0 lets the system pick a free port, so the test can't collide with a port in use.
    gm->port = "0";
    WebGMControl::sb = "line a\nline b\n";
    Step(1);
    EXPECT_TRUE(Drawn(GuiCall::Kind::TextArea).empty());
    gm->isDebug = true;
    Step(1);
    EXPECT_EQ(Drawn(GuiCall::Kind::TextArea), (std::vector<std::string>{"line a\nline b\n"}));
    const GuiCall* area = GuiRecorder::I().Find("line a\nline b\n");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->style.fontSize, 22);
    EXPECT_EQ(area->style.normal.textColor, engine::Color::black);
}
