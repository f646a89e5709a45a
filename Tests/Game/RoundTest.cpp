// One race: countdown and release, the live ranking, the finish line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Engine/Core/Prefs.h"

#include "Engine/Core/Time.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Game/GameInit.h"
#include "Game/LevelList.h"
#include "Game/LevelProgress.h"
#include "Game/TankAI.h"
#include "Game/TankWheel.h"
#include "Game/Terminus.h"
#include "Game/UIResult.h"
#include "Game/UIStart.h"
#include "TessorCode/Resources/ResourcesMa.h"
#include "TessorCode/UI/UIBasicsMa.h"
#include "Tests/Game/GameTest.h"

using namespace engine;

namespace game::test {
namespace {

// Runs whole races in a small scene, from countdown to result screen. MakeRace places the canvas,
// finish and tanks before it wakes GameInit, because waking opens the start screen at once.
// Stepping time then drives the countdown and the ranking, which UIStart orders by distance to the
// Terminus. Finishes are fed in by calling the Terminus trigger handler directly, and deaths by
// calling Death; the tests then read the screens, the log and the stored progress.
class RoundTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Prefs::DeleteAll();  // no progress from an earlier test
    }
    // Canvas, finish at the origin, the player 12 from it and rivals at 10 and 15;
    // `withInit` adds the race's entry object.
    void MakeRace(bool withInit = true, bool withTerminus = true, int rivals = 2) {
        SceneObject::CreateUI("Canvas");
        if (withTerminus) {
            SceneObject* finish = SceneObject::Create("Finish");
            auto* box = finish->AddComponent<BoxCollider>();
            box->set_isTrigger(true);
            terminus = finish->AddComponent<Terminus>();
        }
        player = MakeTank<TankWheel>("Player", {0.0f, 0.0f, 12.0f});
        // Two distances and two rival slots: `rivals` must not exceed 2.
        const float distances[2] = {10.0f, 15.0f};
        for (int i = 0; i < rivals; ++i) {
            TankAI* ai = MakeTank<TankAI>("Rival" + std::to_string(i), {0.0f, 0.0f, distances[i]});
            // Both flags start out true so that the countdown test can see the race switch them
            // off before the start.
            ai->isRun = true;
            ai->isStart = true;
            ai->cs = nullptr;
            rival[i] = ai;
        }
        if (withInit) {
            confetti = SceneObject::Create("Confetti");
            confetti->SetActive(false);
            SceneObject* obj = SceneObject::Create("GameInit");
            // The object stays inactive while the component is added and filled, so GameInit wakes
            // at SetActive(true) with confetti already set. Adding it to an active object would
            // wake it with the field still empty.
            obj->SetActive(false);
            init = obj->AddComponent<GameInit>();
            init->confetti = confetti;
            obj->SetActive(true);
        }
    }
    UIStart* StartScreen() const { return Tessor::UIBasicsMa::GetUI<UIStart>(); }
    // Like NumShown, it uses the screen without a null check, so call it only once GameInit has
    // opened the start screen.
    std::string NumText() const { return StartScreen()->Num()->text(); }
    bool NumShown() const { return StartScreen()->Num()->gameObject()->activeSelf(); }

    // Holds the rivals in place (their shots would move them).
    void FreezeRivals() {
        // Slots stay null when a race has fewer than two rivals, hence the check. Call it after
        // MakeRace, which fills them.
        for (TankAI* ai : rival)
            if (ai) ai->rigidBody->set_isKinematic(true);
    }

    TankWheel* player = nullptr;
    // rival[0] starts 10 from the finish and rival[1] 15, with the player between them at 12; the
    // ranking tests rely on this order.
    TankAI* rival[2] = {nullptr, nullptr};
    Terminus* terminus = nullptr;
    GameInit* init = nullptr;
    SceneObject* confetti = nullptr;
};

// No frame is stepped here: everything checked must already have happened inside MakeRace, while
// GameInit woke.
TEST_F(RoundTest, WakeShowsTheStartScreenUnderTheCanvas) {
    MakeRace();
    EXPECT_EQ(GameInit::I(), init);
    EXPECT_EQ(Tessor::ResourcesMa::loadType, Tessor::PD::ELoadType::Resource);
    EXPECT_EQ(Tessor::UIBasicsMa::path, "Prefabs/UI/");
    ASSERT_NE(StartScreen(), nullptr);
    EXPECT_EQ(StartScreen()->transform()->parent(), SceneObject::Find("Canvas")->transform());
    EXPECT_TRUE(log->Contains("PublisherSdk"));
}

TEST_F(RoundTest, CountdownShowsThreeTwoOneAndStartsTheRaceAtFourSeconds) {
    MakeRace();
    // One frame is enough to hold the rivals, although MakeRace left both flags true.
    Step(1, 0.02f);
    for (TankAI* ai : rival) {
        EXPECT_FALSE(ai->isRun);
        EXPECT_FALSE(ai->isStart);
    }
    struct Moment {
        float time;
        const char* text;
    };
    // The numbers change each second, but "1" stays for two: the start comes one second after the
    // count, at 3 + 1 = 4 s. The sample at 3.9 s guards that extra second.
    for (Moment m : {Moment{0.5f, "3"}, Moment{1.5f, "2"}, Moment{2.5f, "1"}, Moment{3.9f, "1"}}) {
        // Steps by the difference to the current clock, so the listed times are absolute and the
        // frame already run is not counted twice.
        StepSeconds(m.time - Time::time(), 0.02f);
        EXPECT_EQ(NumText(), m.text) << "at " << m.time;
        EXPECT_TRUE(NumShown()) << "at " << m.time;
        EXPECT_FALSE(player->isOperation) << "at " << m.time;
    }
    // Takes the clock from 3.9 to about 4.1 s, just past the start.
    StepSeconds(0.2f, 0.02f);
    EXPECT_EQ(NumText(), "GO!") << "the race starts with GO!";
    EXPECT_TRUE(NumShown());
    EXPECT_TRUE(player->isOperation);
    // At about 5.1 s the second for GO! is over. The label must also be back at its normal scale,
    // so no leftover of an animation remains.
    StepSeconds(1.0f, 0.02f);
    EXPECT_FALSE(NumShown()) << "GO! stands for a second";
    EXPECT_EQ(StartScreen()->Num()->transform()->localScale(), Vector3::one);
    for (TankAI* ai : rival) EXPECT_TRUE(ai->isStart);
    // The countdown works on the field itself, so the configured value is gone after the start.
    EXPECT_EQ(init->downTime, 0);
}

TEST_F(RoundTest, ZeroCountdownStartsAfterOneSecondWithoutNumbers) {
    // Built by hand rather than with MakeRace, because downTime has to be set while GameInit is
    // still inactive; MakeRace wakes it before returning.
    SceneObject::CreateUI("Canvas");
    SceneObject::Create("Finish")->AddComponent<Terminus>();
    player = MakeTank<TankWheel>("Player");
    SceneObject* obj = SceneObject::Create("GameInit");
    obj->SetActive(false);
    obj->AddComponent<GameInit>()->downTime = 0;
    obj->SetActive(true);
    Step(1, 0.02f);
    EXPECT_EQ(NumText(), "");
    // The same rule as with three numbers, downTime plus one second: 0 + 1 = 1 s. The checks at
    // about 0.92 and 1.12 s sit on either side of it.
    StepSeconds(0.9f, 0.02f);
    EXPECT_FALSE(player->isOperation);
    StepSeconds(0.2f, 0.02f);
    EXPECT_TRUE(player->isOperation);
}

TEST_F(RoundTest, RankingMeasuresToAReplacedOrDeactivatedFinish) {
    MakeRace();
    FreezeRivals();
    StepSeconds(0.2f, 0.02f);
    UIStart* ui = StartScreen();
    ASSERT_EQ(ui->ranks.size(), 3u);
    // Gives the distance in the tank's row, or -1 when no row holds it; a real distance is never
    // negative, so a missing row can't pass for one.
    auto distanceOf = [&](BaseTank* tank) {
        for (const UIStart::Ranking& r : ui->ranks)
            if (r.tank.TryGet() == tank) return r.distance;
        return -1.0f;
    };
    EXPECT_NEAR(distanceOf(player), 12.0f, 1e-3f);
    // The finish is destroyed and another one placed at the player.
    Object::Destroy(terminus->gameObject());
    SceneObject* second = SceneObject::Create("Finish2");
    second->transform()->set_position({0.0f, 0.0f, 12.0f});
    second->AddComponent<Terminus>();
    // The ranking has to drop the destroyed finish and find the new one by itself. The new one
    // stands at the player's z of 12, so the distance falls from 12 to 0.
    StepSeconds(0.1f, 0.02f);
    EXPECT_NEAR(distanceOf(player), 0.0f, 1e-3f);
    EXPECT_EQ(ui->ranks[0].tank.TryGet(), player);
    // A third finish beside the first rival; the second one is switched off.
    SceneObject* third = SceneObject::Create("Finish3");
    // z = 15 is where rival[1] stands. Had the ranking switched to this finish too early, the
    // player's distance would read 3 instead of 0.
    third->transform()->set_position({0.0f, 0.0f, 15.0f});
    third->AddComponent<Terminus>();
    StepSeconds(0.1f, 0.02f);
    EXPECT_NEAR(distanceOf(player), 0.0f, 1e-3f) << "the finish in use stays while it is active";
    second->SetActive(false);
    StepSeconds(0.1f, 0.02f);
    // Now the third finish counts: 15 - 12 = 3 for the player, 0 for rival[1] and 5 for rival[0],
    // so rival[1] leads.
    EXPECT_NEAR(distanceOf(player), 3.0f, 1e-3f);
    EXPECT_EQ(ui->ranks[0].tank.TryGet(), rival[1]);
}

TEST_F(RoundTest, RankingOrdersByStraightDistanceAndMarksThePlayer) {
    MakeRace();
    FreezeRivals();
    // Besides the order, this test checks where the rows sit, so they get time to reach their
    // slots; the check below allows half a unit.
    StepSeconds(0.7f, 0.02f);
    UIStart* ui = StartScreen();
    ASSERT_EQ(ui->ranks.size(), 3u);
    EXPECT_EQ(ui->ranks[0].tank.TryGet(), rival[0]);
    EXPECT_EQ(ui->ranks[1].tank.TryGet(), player);
    EXPECT_EQ(ui->ranks[2].tank.TryGet(), rival[1]);
    EXPECT_NEAR(ui->ranks[1].distance, 12.0f, 1e-3f);
    // A label is the place followed by the tank's name, with YOU in place of the name for the
    // player.
    const char* texts[3] = {"1 Rival0", "2 YOU", "3 Rival1"};
    // The large size belongs to first place, not to a tank: the player's row has 28 here and 50
    // after taking the lead.
    const int sizes[3] = {50, 28, 28};
    for (size_t i = 0; i < 3; ++i) {
        RectTransform* rt = ui->ranks[i].rt.TryGet();
        ASSERT_NE(rt, nullptr);
        EXPECT_TRUE(rt->IsChildOf(ui->transform())) << "rows belong to the screen copy";
        auto* label = rt->GetComponentInChildren<Text>();
        EXPECT_EQ(label->text(), texts[i]);
        EXPECT_EQ(label->fontSize(), sizes[i]);
        // forms holds the slots by place, so row i must stand at the height of slot i whichever
        // tank it shows.
        Vector2 slot = ui->forms[i]->anchoredPosition();
        EXPECT_NEAR(rt->anchoredPosition().y, slot.y, 0.5f) << "row " << i;
    }

    // The player overtakes the leader as the crow flies.
    player->transform()->set_position({0.0f, 0.0f, 3.0f});
    // At z = 3 the player is nearer than rival[0] at 10, and the ranking must notice without any
    // event, just from the changed position.
    StepSeconds(0.1f, 0.02f);
    EXPECT_EQ(ui->ranks[0].tank.TryGet(), player);
    EXPECT_EQ(ui->ranks[0].rt->GetComponentInChildren<Text>()->text(), "1 YOU");
    EXPECT_EQ(ui->ranks[0].rt->GetComponentInChildren<Text>()->fontSize(), 50);
}

TEST_F(RoundTest, DeadRivalKeepsItsRowWithTheMarkerShown) {
    MakeRace();
    FreezeRivals();
    Step(2, 0.02f);
    rival[1]->Death();
    // Moved after its death to 1 from the finish, the rival becomes the nearest. Leading the list
    // shows that dead tanks are still ranked by distance.
    rival[1]->transform()->set_position({0.0f, 0.0f, 1.0f});
    Step(3, 0.02f);
    UIStart* ui = StartScreen();
    EXPECT_EQ(ui->ranks[0].tank.TryGet(), rival[1]);
    EXPECT_TRUE(ui->ranks[0].rt->Find("Image")->gameObject()->activeSelf());
    // The row behind it belongs to a living tank, so its marker must stay hidden.
    EXPECT_FALSE(ui->ranks[1].rt->Find("Image")->gameObject()->activeSelf());
}

TEST_F(RoundTest, RowColourIsTheTanksColour) {
    MakeRace();
    // The colours are set after the start screen has opened, so the rows must take them up later,
    // by the end of the first frame at the latest.
    rival[0]->selfColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
    player->selfColor = Color(0.0f, 1.0f, 0.0f, 1.0f);
    Step(1, 0.02f);
    UIStart* ui = StartScreen();
    // Only green is compared; it tells the red rival (0) from the green player (1). Reading
    // row.tank needs a tank in each row, which the full race provides.
    for (const UIStart::Ranking& row : ui->ranks)
        EXPECT_EQ(row.rt->GetComponent<Image>()->color().g, row.tank->selfColor.g);
}

TEST_F(RoundTest, WithoutTerminusTheRankingLogsOnceAndTheCountdownGoesOn) {
    MakeRace(true, false);
    // 4.2 s at 0.02 are about 210 frames. A message logged on each ranking pass would show up many
    // times, so exactly one line proves it is held back.
    StepSeconds(4.2f, 0.02f);
    int errors = 0;
    for (const auto& line : log->lines())
        if (line.text.find("no Terminus") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(player->isOperation);
}

TEST_F(RoundTest, FewerTanksThanRowsIsReportedAndTheRestIsRanked) {
    // One rival and the player make two tanks for the screen's three rows.
    MakeRace(true, true, 1);
    FreezeRivals();
    StepSeconds(0.2f, 0.02f);
    EXPECT_TRUE(log->Contains("UIStart: 3 ranking rows but only 2 tanks in the scene", LogType::Error));
    UIStart* ui = StartScreen();
    EXPECT_EQ(ui->ranks[0].tank.TryGet(), rival[0]);
    EXPECT_EQ(ui->ranks[1].tank.TryGet(), player);
    // The spare row stays in the list with an empty tank handle, so code that walks over ranks has
    // to allow for null.
    EXPECT_TRUE(ui->ranks[2].tank.IsNull());
}

TEST_F(RoundTest, MissingCanvasAndStartScreenDoNotStopTheRace) {
    SceneObject::Create("Finish")->AddComponent<Terminus>();
    player = MakeTank<TankWheel>("Player");
    // No prefab can be found under this folder, so the start screen fails to load. The path must
    // change before GameInit is added, as the screen is loaded when it wakes.
    Application::SetDataPath(std::string(TANK_SOURCE_DIR) + "/Tests/Game/no-such-folder");
    // This object is active, so GameInit wakes inside AddComponent and both errors are in the log
    // before any frame runs.
    SceneObject::Create("GameInit")->AddComponent<GameInit>();
    EXPECT_TRUE(log->Contains("\"Canvas\"", LogType::Error));
    EXPECT_TRUE(log->Contains("没有找到UI: Prefabs/UI/UIStart", LogType::Error));
    StepSeconds(4.2f, 0.02f);
    // The release of the player must therefore not depend on the start screen being there.
    EXPECT_TRUE(player->isOperation);
}

TEST_F(RoundTest, RivalsStopAtTheFinishWithoutCelebration) {
    MakeRace();
    Step(1, 0.02f);
    // Calling the handler directly stands in for a physics contact, so the rivals needn't drive to
    // the finish.
    terminus->OnTriggerEnter(rival[0]->GetComponent<Collider>());
    terminus->OnTriggerEnter(rival[1]->GetComponent<Collider>());
    EXPECT_FALSE(rival[0]->isRun);
    EXPECT_FALSE(rival[1]->isRun);
    // isScuess, the confetti, the log line and the sound belong to the player's finish; rivals
    // must set off none of them.
    EXPECT_FALSE(terminus->isScuess);
    EXPECT_FALSE(confetti->activeSelf());
    EXPECT_FALSE(log->Contains("游戏结束"));
    EXPECT_EQ(SoundRequests("Audio/1"), 0);
}

TEST_F(RoundTest, PlayerFinishesOnceWithThreeSecondsOfConfetti) {
    MakeRace();
    StepSeconds(4.2f, 0.02f);
    ASSERT_TRUE(player->isOperation);
    // The turret has a collider of its own, so one tank can enter the trigger with several.
    // Counting just the root's collider keeps a turret reaching over the line from finishing the
    // race.
    terminus->OnTriggerEnter(player->tankUp->gameObject()->GetComponent<Collider>());
    EXPECT_FALSE(terminus->isScuess) << "only the root collider counts";
    terminus->OnTriggerEnter(player->GetComponent<Collider>());
    // A repeated entry must change nothing; the counts below would be 2 if it started a second
    // celebration.
    terminus->OnTriggerEnter(player->GetComponent<Collider>());
    EXPECT_TRUE(terminus->isScuess);
    EXPECT_TRUE(confetti->activeSelf());
    EXPECT_TRUE(player->isOperation) << "the player is not stopped";
    int finishes = 0;
    for (const auto& line : log->lines())
        if (line.text == "游戏结束") ++finishes;
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(SoundRequests("Audio/1"), 1);
    // The confetti is looked at 2.9 and 3.1 s after the finish, on either side of its three
    // seconds.
    StepSeconds(2.9f, 0.02f);
    EXPECT_TRUE(confetti->activeSelf());
    StepSeconds(0.2f, 0.02f);
    EXPECT_FALSE(confetti->activeSelf());
}

TEST_F(RoundTest, PlayerDeathShowsTheResultWithItsSoundAndAnEndlessPulse) {
    MakeRace();
    Step(1, 0.02f);
    player->Death();
    // No frame lies between Death and this line, so the result screen must open within the call
    // itself.
    auto* result = Tessor::UIBasicsMa::GetUI<UIResult>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->transform()->parent(), SceneObject::Find("Canvas")->transform());
    EXPECT_EQ(SoundRequests("Audio/2"), 1);
    StepSeconds(0.1f, 0.02f);
    Transform* button = result->mBtnContinue->transform();
    EXPECT_TRUE(TweenEngine::IsTweening(button));
    // A pulse with a fixed number of repeats could still run after 0.1 s; five more seconds make
    // it unlikely that an ending one passes.
    StepSeconds(5.0f, 0.02f);
    EXPECT_TRUE(TweenEngine::IsTweening(button));
    EXPECT_TRUE(StartScreen()->gameObject()->activeSelf()) << "the start screen stays open";
}

// Finished tanks rank first, in the order they finished, wherever they stand;
// the result screen of a finish tells the place, the time and the best time.
TEST_F(RoundTest, FinishedTanksRankFirstInFinishingOrderAndTheResultTellsThePlace) {
    MakeRace();
    FreezeRivals();
    StepSeconds(4.2f, 0.02f);
    ASSERT_TRUE(player->isOperation);
    UIStart* ui = StartScreen();
    EXPECT_EQ(ui->ranks[0].tank.TryGet(), rival[0]) << "nearest first while nobody has finished";
    // The far rival finishes first, then the player; the near rival is still racing.
    StepSeconds(1.0f, 0.02f);
    terminus->OnTriggerEnter(rival[1]->GetComponent<Collider>());
    // Read with no frame in between, so the clock is the one the finish was stamped with and the
    // times can be compared exactly below.
    const double rivalTime = init->RaceTime();
    StepSeconds(2.0f, 0.02f);
    terminus->OnTriggerEnter(player->GetComponent<Collider>());
    const double playerTime = init->RaceTime();
    terminus->OnTriggerEnter(rival[1]->GetComponent<Collider>());  // a second entry changes nothing
    StepSeconds(0.1f, 0.02f);
    // Three entries were made but only two tanks arrived: the rival's second one neither adds an
    // arrival nor alters its time.
    ASSERT_EQ(terminus->arrivals().size(), 2u);
    EXPECT_EQ(terminus->FinishTime(rival[1]), rivalTime);
    EXPECT_EQ(terminus->FinishTime(player), playerTime);
    EXPECT_NEAR(playerTime - rivalTime, 2.0, 1e-6);
    // By distance the order would be rival[0] at 10, the player at 12 and rival[1] at 15. The
    // expected order is the exact reverse, so ranking by distance alone can't pass.
    const BaseTank* order[3] = {rival[1], player, rival[0]};
    const char* labels[3] = {"1 Rival1", "2 YOU", "3 Rival0"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ui->ranks[i].tank.TryGet(), order[i]) << "place " << i + 1;
        EXPECT_EQ(ui->ranks[i].rt->GetComponentInChildren<Text>()->text(), labels[i]);
    }

    auto* result = Tessor::UIBasicsMa::GetUI<UIResult>();
    ASSERT_NE(result, nullptr) << "a finish opens the result screen";
    EXPECT_EQ(result->mTitle->text(), "FINISHED!");
    EXPECT_EQ(result->mPlace->text(), "Place 2 of 3");
    char time[32];
    // Formats the expected text from the measured time, to one decimal as on the screen.
    std::snprintf(time, sizeof time, "Time %.1f s", playerTime);
    EXPECT_EQ(result->mTime->text(), time);
    // SetUp cleared the stored progress, so any finishing time is a new best here.
    EXPECT_EQ(result->mBest->text(), "New best time!");
    EXPECT_TRUE(result->mBtnNext->gameObject()->activeSelf()) << "the next level opened";
    EXPECT_EQ(LevelProgress::BestPlace("Test"), 2);
    // The screen rounds to a tenth, but the stored value must keep full precision.
    EXPECT_EQ(LevelProgress::BestTime("Test"), playerTime) << "kept exactly";
    std::vector<LevelEntry> levels = LevelList::Load();
    // Index 1 is the second level. Second place opened it, so a win is not required.
    EXPECT_TRUE(LevelList::Unlocked(levels, 1));
}

TEST_F(RoundTest, DeathResultSaysGameOverWithTheStoredBestAndNoNextLevelYet) {
    MakeRace();
    // Makes sure that the hidden button below comes from the level being locked, not from leftover
    // progress.
    ASSERT_FALSE(LevelList::Unlocked(LevelList::Load(), 1)) << "locked until the first is finished";
    Step(1, 0.02f);
    player->Death();
    StepSeconds(0.1f, 0.02f);
    auto* result = Tessor::UIBasicsMa::GetUI<UIResult>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->mTitle->text(), "GAME OVER");
    EXPECT_EQ(result->mPlace->text(), "Out of the race");
    // Without a stored time the line is empty rather than showing a zero.
    EXPECT_EQ(result->mBest->text(), "");
    EXPECT_FALSE(result->mBtnNext->gameObject()->activeSelf());
    // A best time from before shows, and a finish does not make it worse.
    LevelProgress::RecordFinish("Test", 1, 50.25);
    // False means that nothing was improved: 60.0 is slower than 50.25 and place 3 is behind place
    // 1, so both stored bests stay.
    EXPECT_FALSE(LevelProgress::RecordFinish("Test", 3, 60.0));
    EXPECT_EQ(LevelProgress::BestPlace("Test"), 1);
    // The screen was filled when it opened; it needs Refresh to pick up progress stored since
    // then.
    result->Refresh();
    // 50.25 is exact in binary and lies halfway between two tenths; the tie goes to the even
    // digit, giving 50.2 and not 50.3.
    EXPECT_EQ(result->mBest->text(), "Best 50.2 s");
    EXPECT_TRUE(result->mBtnNext->gameObject()->activeSelf());
}

// A dead tank sliding over the line has not finished.
TEST_F(RoundTest, DeadTankEnteringTheFinishIsNotFinished) {
    MakeRace();
    Step(1, 0.02f);
    rival[0]->Death();
    terminus->OnTriggerEnter(rival[0]->GetComponent<Collider>());
    // FinishPlace gives -1 for a tank without a recorded arrival.
    EXPECT_EQ(terminus->FinishPlace(rival[0]), -1);
}

// The first-race hint shows until the player's first shot, and never again after it.
TEST_F(RoundTest, HintShowsUntilThePlayersFirstShotEver) {
    MakeRace();
    Step(1, 0.02f);
    Text* hint = StartScreen()->mHint.TryGet();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->gameObject()->activeSelf());
    // Brings the clock to about 4.2 s, past the start at 4 s, so the player can fire and the start
    // itself is shown not to hide the hint.
    StepSeconds(4.2f, 0.02f);
    EXPECT_TRUE(hint->gameObject()->activeSelf()) << "still there at GO";
    TapFrame();
    // TapFrame runs the frame that sees the tap; one more lets the start screen react, whichever
    // of the two updates first.
    Step(1, 0.02f);
    EXPECT_TRUE(player->isLaunchHeight);
    EXPECT_FALSE(hint->gameObject()->activeSelf());
    EXPECT_TRUE(LevelProgress::HasFired());
    // The next race's start screen has it hidden from the start.
    Object::Destroy(StartScreen()->gameObject());
    // Gives the destroyed screen a frame to go before a new one is opened.
    Step(1, 0.02f);
    // Reset clears the shared UI settings, so path and root must be set again, to the values
    // GameInit gave them, before ShowUI can load and place the screen.
    Tessor::UIBasicsMa::Reset();
    Tessor::UIBasicsMa::path = "Prefabs/UI/";
    Tessor::UIBasicsMa::mUIRoot = SceneObject::Find("Canvas");
    Tessor::UIBasicsMa::ShowUI<UIStart>();
    Step(1, 0.02f);
    ASSERT_NE(StartScreen(), nullptr);
    // This is a new copy that never saw the shot, so the hint must be hidden because of what was
    // remembered outside the old screen.
    EXPECT_FALSE(StartScreen()->mHint->gameObject()->activeSelf());
}

}  // namespace
}  // namespace game::test
