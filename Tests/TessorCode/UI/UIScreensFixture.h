/*
 * Supplies test doubles that turn screen and window callbacks into text lines, so a test can
 * compare a whole sequence of calls with a list of strings. Screens identify themselves by name
 * and windows by numeric type, each followed by the argument they received. The fixture prepares
 * the engine to load the templates, empties the record before a test and resets both static
 * managers after it.
 */
#pragma once
// Screens and windows for the screen-manager tests, and a fixture whose data
// folder holds their templates.
#include <any>
#include <string>
#include <vector>

#include "Engine/Assets/Resources.h"
#include "Engine/Core/Application.h"
#include "Engine/UI/Canvas.h"
#include "TessorCode/Resources/ResourcesMa.h"
#include "TessorCode/UI/BaseBasicsUI.h"
#include "TessorCode/UI/BaseUI.h"
#include "TessorCode/UI/UIBasicsMa.h"
#include "TessorCode/UI/UIMa.h"
#include "Tests/Support/EngineTest.h"

namespace uitest {

// Being inline, this is one list shared by all sources that include the header. Tests may clear it
// midway to look at later calls alone.
inline std::vector<std::string> calls;

// The pointer form of any_cast gives null on a type mismatch instead of throwing. An int prints as
// its digits, another type as a question mark, and an empty argument as a dash.
inline std::string ArgText(const std::any& a) {
    if (auto* i = std::any_cast<int>(&a)) return std::to_string(*i);
    return a.has_value() ? "?" : "-";
}

class TestScreen : public Tessor::BaseBasicsUI {
    RTTR_ENABLE(Tessor::BaseBasicsUI)
public:
    bool OnInit(std::any arg) override {
        calls.push_back("init " + uiName() + " " + ArgText(arg));
        return true;
    }
    void OnUIRefresh(std::any arg) override { calls.push_back("refresh " + uiName() + " " + ArgText(arg)); }
    void OnUIClose() override { calls.push_back("close " + uiName()); }
};

// Behaves and logs like TestScreen but has a run-time type of its own.
class DerivedScreen : public TestScreen {
    RTTR_ENABLE(TestScreen)
};

class TestWindow : public Tessor::BaseUI {
    RTTR_ENABLE(Tessor::BaseUI)
public:
    bool OnInit(std::any arg) override {
        // The canvas suffix records whether the Canvas existed when OnInit ran, which makes the
        // order of the two steps testable.
        calls.push_back("init " + std::to_string(uiType()) + " " + ArgText(arg) +
                        (GetComponent<engine::Canvas>() ? " canvas" : ""));
        return true;
    }
    void OnRefreshUI(std::any arg) override {
        calls.push_back("refresh " + std::to_string(uiType()) + " " + ArgText(arg));
    }
    void OnCloseUI() override { calls.push_back("close " + std::to_string(uiType())); }
    void OnDestroyUI() override {
        calls.push_back("destroy " + std::to_string(uiType()));
        // The base handler still has to run; the line is recorded before it.
        BaseUI::OnDestroyUI();
    }
};

class RefusingWindow : public TestWindow {
    RTTR_ENABLE(TestWindow)
public:
    // Refuses without recording anything, so a failed show leaves no init line.
    bool OnInit(std::any) override { return false; }
};

class ScreensTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Application::SetDataPath(std::string(TANK_SOURCE_DIR) + "/Tests/TessorCode/UI/fixtures");
        Tessor::ResourcesMa::loadType = Tessor::PD::ELoadType::Resource;
        calls.clear();
    }
    void TearDown() override {
        // The managers are static and are reset while the engine fixture is still up. Resources
        // are unloaded and the data path cleared after it.
        Tessor::UIBasicsMa::Reset();
        Tessor::UIMa::Reset();
        EngineTest::TearDown();
        engine::Resources::UnloadAll();
        engine::Application::SetDataPath("");
    }
    int CountLog(const std::string& part) const {
        int n = 0;
        // Counts matching lines, not occurrences: a line that contains the text twice adds one.
        for (auto& l : log->lines()) n += l.text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

}  // namespace uitest
