// The level list: every level of Levels in order, locked until the one before
// is finished, each open row racing its level; the result screen's next level;
// and every listed level a valid race.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Apps/tank-race/RaceObserver.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Prefs.h"
#include "Engine/Core/Scene.h"
#include "Engine/Serialize/SceneManager.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"
#include "Game/LevelList.h"
#include "Game/LevelProgress.h"
#include "Game/TankWheel.h"
#include "Game/UILevels.h"
#include "Game/UIResult.h"
#include "TessorCode/UI/UIBasicsMa.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

namespace {

// Drives the level list and the races it leads to through the real scenes of the Assets folder,
// one engine frame at a time. Each test loads a scene, steps until it has started, then reads the
// rows by object name or presses one through its button's onClick. Finished levels live in Prefs,
// so the fixture empties them on both sides of a test; otherwise one test's finish would open rows
// in the next. Scene changes are checked only after more steps. The last test leaves the engine
// and validates the scenes with the tank-race program.
class LevelsScreenTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Application::SetDataPath(std::string(TANK_SOURCE_DIR) + "/Assets");
        Prefs::DeleteAll();
    }
    void TearDown() override {
        Prefs::DeleteAll();
        Tessor::UIBasicsMa::Reset();
        EngineTest::TearDown();
    }
    static Transform* Row(const std::string& scene) {
        SceneObject* row = SceneObject::Find("Level " + scene);
        return row ? row->transform() : nullptr;
    }
    static std::string RowText(const std::string& scene, const char* child) {
        Transform* t = Row(scene) ? Row(scene)->Find(child) : nullptr;
        auto* text = t ? t->GetComponent<Text>() : nullptr;
        return text ? text->text() : "<none>";
    }
    // Needs an existing row with a Button, as neither is checked here. Row() gives null for a
    // scene that is not listed.
    static bool Open(const std::string& scene) { return Row(scene)->GetComponent<Button>()->interactable(); }
    static std::string ActiveScene() {
        Scene* s = SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }
};

TEST_F(LevelsScreenTest, LevelsOpenOneAfterAnotherAndAnOpenRowRacesItsLevel) {
    std::vector<LevelEntry> levels = LevelList::Load();
    // An assertion that stops the test, because levels[0] to levels[2] are indexed below.
    ASSERT_GE(levels.size(), 4u);
    EXPECT_EQ(levels[0].scene, "Race");
    EXPECT_EQ(levels[1].scene, "Fortress");
    ASSERT_TRUE(SceneManager::LoadScene("Levels"));
    Step(2);
    auto* screen = SceneObject::FindObjectOfType<UILevels>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->rows(), static_cast<int>(levels.size()));
    EXPECT_EQ(RowText("Race", "Title"), "1. Race");
    EXPECT_EQ(RowText("Race", "Best"), "Not finished yet");
    EXPECT_TRUE(Open("Race"));
    EXPECT_FALSE(Row("Race")->Find("Lock")->gameObject()->activeSelf());
    // Starts at 1: the first level has none before it and is open from the start. With nothing
    // finished, the rest must be locked.
    for (size_t i = 1; i < levels.size(); ++i) {
        EXPECT_FALSE(Open(levels[i].scene)) << levels[i].scene;
        EXPECT_TRUE(Row(levels[i].scene)->Find("Lock")->gameObject()->activeSelf());
    }
    EXPECT_EQ(RowText("Fortress", "Best"), "Finish Race to open");

    // Race finished (2nd, 80.25 s): Fortress opens, the next stays locked.
    LevelProgress::RecordFinish("Race", 2, 80.25);
    // The finish was recorded behind the screen's back, so the rows are rebuilt by hand. The step
    // after it gives the old ones a frame to go before they are counted.
    screen->Refresh();
    Step(1);
    EXPECT_EQ(screen->rows(), static_cast<int>(levels.size())) << "the old rows went";
    // 80.25 is exact in binary and lies midway between 80.2 and 80.3; the expected text takes the
    // even digit, 80.2.
    EXPECT_EQ(RowText("Race", "Best"), "Best: 2nd, 80.2 s");
    EXPECT_TRUE(Open("Fortress"));
    EXPECT_FALSE(Open(levels[2].scene));

    // An open row races its level.
    ASSERT_NE(Row("Fortress"), nullptr);
    Row("Fortress")->GetComponent<Button>()->onClick.Invoke();
    StepSeconds(1.0f);
    EXPECT_EQ(ActiveScene(), "Fortress");
    EXPECT_NE(SceneObject::FindObjectOfType<TankWheel>(), nullptr);
}

// The app's tracking follows a race chosen on the start screen and the races after it.
TEST_F(LevelsScreenTest, ARaceChosenOnTheStartScreenIsTrackedAndSoIsTheNext) {
    ASSERT_TRUE(SceneManager::LoadScene("Levels"));
    RaceObserver race;
    // Observes after every single step, so the observer misses no frame in which a scene changes
    // or a race begins.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            Step(1);
            race.Observe();
        }
    };
    frames(2);
    EXPECT_FALSE(race.HasFinishLine());
    Row("Race")->GetComponent<Button>()->onClick.Invoke();
    frames(60);
    ASSERT_EQ(ActiveScene(), "Race");
    EXPECT_TRUE(race.HasFinishLine());
    EXPECT_EQ(race.race(), 1) << "the start screen was no race";
    EXPECT_EQ(race.Standings().size(), 4u);
    // Called directly while the first race is still under way: moving on does not depend on a
    // finish.
    ASSERT_TRUE(UIResult::NextLevel());
    frames(60);
    ASSERT_EQ(ActiveScene(), "Fortress");
    EXPECT_EQ(race.race(), 2);
    EXPECT_EQ(race.Standings().size(), 4u);
    // Going on to Fortress files the Race standings as an earlier race. The size is asserted first
    // because element 0 is read next.
    ASSERT_EQ(race.earlierRaces().size(), 1u);
    EXPECT_EQ(race.earlierRaces()[0].standings.size(), 4u);
}

TEST_F(LevelsScreenTest, NextLevelOnTheResultScreenRacesTheLevelAfter) {
    ASSERT_TRUE(SceneManager::LoadScene("Race"));
    StepSeconds(1.0f);
    EXPECT_EQ(LevelList::Next(LevelList::Load(), "Race"), "Fortress");
    ASSERT_TRUE(UIResult::NextLevel());
    StepSeconds(1.0f);
    EXPECT_EQ(ActiveScene(), "Fortress");
    EXPECT_EQ(LevelList::Next(LevelList::Load(), LevelList::Load().back().scene), "") << "the last has none";
}

#ifdef TANK_RACE_BIN
TEST_F(LevelsScreenTest, EveryListedLevelAndTheListPassValidation) {
    // The list's own scene is validated too, which makes the minimum below 4 levels + 1 = 5.
    std::vector<std::string> scenes = {"Levels"};
    for (const LevelEntry& l : LevelList::Load()) scenes.push_back(l.scene);
    ASSERT_GE(scenes.size(), 5u);
    for (const std::string& s : scenes) {
        std::string cmd = std::string(TANK_RACE_BIN) + " --validate " + s + " --data " + TANK_SOURCE_DIR +
                          "/Assets > /dev/null 2>&1";
        // The program's output is thrown away, so a failure names just the scene; run the same
        // command by hand to see the problem.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << s;
    }
}
#endif

}  // namespace
