// The game's level and app, end to end.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Apps/tank-race/Autopilot.h"
#include "Apps/tank-race/RaceObserver.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/Camera.h"
#include "Engine/Serialize/SceneManager.h"
#include "Engine/Spline/SplinePath.h"
#include "Game/Conveyor.h"
#include "Game/ElasticPlane.h"
#include "Game/ElasticSphere.h"
#include "Game/GameInit.h"
#include "Game/Mine.h"
#include "Game/TankAI.h"
#include "Game/TankWheel.h"
#include "Game/Terminus.h"
#include "Game/Tornado.h"
#include "Game/UIResult.h"
#include "Game/WaterItem.h"
#include "TessorCode/GM/MinCSRef.h"
#include "TessorCode/Pool/OUPoolRecycle.h"
#include "TessorCode/UI/UIBasicsMa.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/ReadFile.h"

using namespace engine;

namespace {
// Loads the shipped levels inside the test process, steps them frame by frame and reads the
// outcome from the live objects and the captured log. The data path is set after the base
// fixture's setup and before a test calls LoadScene. Tests that drive a race repeat one cycle:
// step a frame, let the observer look at it, then let the autopilot react. The RaceApp tests do
// without the fixture and start the built game through the shell, judging it by exit status,
// output and summary file.
class RaceSceneTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Application::SetDataPath(std::string(TANK_SOURCE_DIR) + "/Assets");
    }
};

}  // namespace

TEST_F(RaceSceneTest, LoadsCleanlyWithEveryRequiredPiece) {
    SceneManager::LoadScene("Race");
    // Stricter than the other log checks in these tests: a warning during loading fails here too,
    // not just an error or exception.
    for (const auto& l : log->lines())
        EXPECT_TRUE(l.type == LogType::Log) << "unexpected log line while loading: " << l.text;
    EXPECT_NE(SceneObject::FindObjectOfType<Terminus>(), nullptr);
    EXPECT_NE(SceneObject::FindObjectOfType<TankWheel>(), nullptr);
    EXPECT_GE(SceneObject::FindObjectsOfType<TankAI>().size(), 3u);
    EXPECT_NE(SceneObject::FindObjectOfType<GameInit>(), nullptr);
    EXPECT_NE(SceneObject::Find("Canvas"), nullptr);
    // The countdown runs and the screens come up without errors.
    StepSeconds(5.0f);
    EXPECT_EQ(log->Count(LogType::Error) + log->Count(LogType::Exception), 0);
    // The player has control once the countdown is over. After 5 seconds the flag is true; the
    // restart test below finds it false 1 second after a reload.
    EXPECT_TRUE(SceneObject::FindObjectOfType<TankWheel>()->isOperation);
}

TEST_F(RaceSceneTest, ContinueOnTheResultScreenRacesTheLevelAgain) {
    SceneManager::LoadScene("Race");
    StepSeconds(5.0f);
    // A Ref and not a plain pointer, because the level reload destroys this tank and the test then
    // asks the handle whether its object is gone.
    Ref<TankWheel> first = SceneObject::FindObjectOfType<TankWheel>();
    first->Death();
    // Gives the death two frames to bring up the result screen before it is looked up.
    Step(2);
    auto* result = Tessor::UIBasicsMa::GetUI<UIResult>();
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(result->mBtnContinue);
    // Fires the button's handlers directly, so no pointer position or screen layout is involved.
    result->mBtnContinue->onClick.Invoke();
    StepSeconds(1.0f);
    // The old tank must be gone, which shows that the level was loaded anew and the dead tank was
    // not just revived.
    EXPECT_TRUE(first.IsNull());
    auto* again = SceneObject::FindObjectOfType<TankWheel>();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isDead);
    EXPECT_FALSE(again->isOperation);  // a new countdown
    for (const auto& l : log->lines())
        EXPECT_TRUE(l.type != LogType::Error && l.type != LogType::Exception) << l.text;
}

#ifdef TANK_RACE_BIN
TEST(RaceApp, HeadlessAutopilotRaceWritesItsSummaryAndRepeats) {
    auto dir = std::filesystem::temp_directory_path() / ("tank-race-e2e-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Uses EXPECT and not ASSERT, since ASSERT contains a plain return and this lambda has to
    // return a string. The game's output goes to a file named after the summary, so a.json is the
    // summary and a.json.out the log that is read further down.
    auto run = [&](const std::string& name) {
        std::string summary = (dir / name).string();
        std::string cmd = std::string(TANK_RACE_BIN) +
                          " --headless --autoplay --seconds 60 --seed 7 --data " + TANK_SOURCE_DIR +
                          "/Assets --summary " + summary + " > " + (dir / (name + ".out")).string() + " 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0)
            << engine::test::ReadWholeFile((dir / (name + ".out")).string());
        return engine::test::ReadWholeFile(summary);
    };
    std::string first = run("a.json");
    // The false turns exceptions off: broken text gives a discarded value, and the next line can
    // then print what the game wrote.
    auto j = nlohmann::json::parse(first, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << first;
    EXPECT_EQ(j["seed"], 7);
    EXPECT_GE(j["tanks"].size(), 4u);
    std::string outcome = j["player"]["outcome"];
    EXPECT_TRUE(outcome == "finished" || outcome == "dead" || outcome == "racing");
    // The player made progress from the start line toward the finish.
    float startDistance = 212.0f;
    for (auto& t : j["tanks"]) {
        if (t["isPlayer"]) {
            EXPECT_LT(t["distance"].get<float>(), startDistance - 10.0f);
        }
    }
    std::string out = engine::test::ReadWholeFile((dir / "a.json.out").string());
    EXPECT_NE(out.find("countdown: 3"), std::string::npos) << out;
    // Every component type of the level is known to the app (its libraries all load).
    EXPECT_EQ(out.find("unknown component type"), std::string::npos) << out;
    EXPECT_EQ(out.find("[E]"), std::string::npos) << out;
    EXPECT_NE(out.find("outcome:"), std::string::npos);
    // Same seed, same inputs, same result.
    EXPECT_EQ(run("b.json"), first);
    std::filesystem::remove_all(dir);
}

TEST(RaceApp, UnknownOptionGivesUsageAndFailure) {
    std::string cmd = std::string(TANK_RACE_BIN) + " --no-such-option > /dev/null 2>&1";
    // Any nonzero wait status will do, so the exact exit code is left open.
    EXPECT_NE(std::system(cmd.c_str()), 0);
}
#endif

// The console commands that docs/gm-console.md shows, run on the Race level.
TEST_F(RaceSceneTest, DocumentedConsoleCommandsAnswerAsShown) {
    SceneManager::LoadScene("Race");
    Step(2);
    // A copy taken before any command runs; the last line compares it with the colour after the
    // rejected assignment.
    const Color before = SceneObject::Find("Main Camera")->GetComponent<Camera>()->backgroundColor;
    const std::string doc = engine::test::ReadWholeFile(std::string(TANK_SOURCE_DIR) + "/docs/gm-console.md");
    struct Case {
        std::string command;
        std::vector<std::string> lines;
    };
    // The order is part of the test, as all commands act on one loaded level: speed reads 4, is
    // set to 6.5 and then reads 6.5. An empty list means that the command must log nothing at all.
    const std::vector<Case> cases = {
        {"@Conveyor:speed", {"字段:4"}},
        {"@Main Camera:fieldOfView", {"属性:60"}},
        {"@GameInit:confetti.name", {"属性:Confetti"}},
        {"@Conveyor:speed = 6.5", {"设置成功: 6.5"}},
        {"@Conveyor:speed", {"字段:6.5"}},
        {"@GameInit:OnStartEvent()", {"方法: OnStartEvent"}},
        {"Conveyor.speed = 6.5", {"设置失败"}},
        {"Conveyor.Reset()", {}},
        {"@Main Camera:backgroundColor = 0", {"设置失败"}},
        {"@Main Camera:fieldOfView()", {}},
    };
    for (const Case& c : cases) {
        // Each command has to appear between backticks in the page, so a command changed there has
        // to be changed here as well.
        EXPECT_NE(doc.find("`" + c.command + "`"), std::string::npos) << c.command;
        // Without clearing, the lines of earlier commands and of loading would be compared too.
        log->Clear();
        Tessor::MinCSRef::RunCode(nullptr, c.command);
        std::vector<std::string> lines;
        for (const auto& l : log->lines()) lines.push_back(l.text);
        // The whole list must match, so one additional log line fails the case just as a missing
        // one does.
        EXPECT_EQ(lines, c.lines) << c.command;
    }
    // The assignment without the @ and the Reset call came after the speed was set; neither may
    // have changed it.
    EXPECT_EQ(SceneObject::Find("Conveyor")->GetComponent<Conveyor>()->speed, 6.5f);
    EXPECT_EQ(SceneObject::Find("Main Camera")->GetComponent<Camera>()->backgroundColor, before);
}

TEST_F(RaceSceneTest, CameraKeepsThePlayerInTheLowerThirdWithTheTrackAhead) {
    SceneManager::LoadScene("Race");
    Autopilot pilot;
    RaceObserver race;
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    auto* player = SceneObject::FindObjectOfType<TankWheel>();
    // Collected once before the race; the loop below measures against each collider's current
    // bounds.
    std::vector<Collider*> hazards;
    for (auto* m : SceneObject::FindObjectsOfType<Mine>()) hazards.push_back(m->GetComponent<Collider>());
    for (auto* w : SceneObject::FindObjectsOfType<WaterItem>())
        hazards.push_back(w->GetComponent<Collider>());
    for (auto* t : SceneObject::FindObjectsOfType<Tornado>()) hazards.push_back(t->GetComponent<Collider>());
    ASSERT_GE(hazards.size(), 5u);
    // Start at the opposite ends of the viewport range, so that the first sample inside it moves
    // both.
    float highest = 0.0f, lowest = 1.0f;
    // 3600 frames of 1/60 second are at most one minute of race; the player's death ends it
    // earlier.
    for (int frame = 0; frame < 60 * 60 && !player->isDead; ++frame) {
        Step(1, 1.0f / 60.0f);
        race.Observe();
        pilot.AfterFrame();
        // Samples frames 0, 30, 60 and so on, twice per second of game time. The skip stands after
        // the pilot's turn because the pilot has to act on the frames in between as well.
        if (frame % 30 != 0) continue;
        Vector3 at = camera->WorldToViewportPoint(player->transform()->position());
        highest = std::max(highest, at.y);
        lowest = std::min(lowest, at.y);
        EXPECT_GT(at.x, 0.0f);
        EXPECT_LT(at.x, 1.0f);
        // The track 40 units ahead of the tank is on the screen too.
        Vector3 ahead =
            camera->WorldToViewportPoint(player->transform()->position() + Vector3(0.0f, 0.0f, 40.0f));
        EXPECT_LT(ahead.y, 1.0f);
        // A positive z is asked for as well, because a point behind the camera can also project
        // into the 0 to 1 range.
        EXPECT_GT(ahead.z, 0.0f);
        // Some part of every hazard 5 to 25 units ahead and within 6 units to either side
        // (one shot's slide) is on the screen, in time to steer around it.
        Vector3 p = player->transform()->position();
        for (Collider* h : hazards) {
            Bounds b = h->bounds();
            // The point of the box closest to the tank in x and z, at the height of the box's
            // centre. With the tank at x 0, z 100 and a box over x 3 to 5, z 110 to 112, it is x
            // 3, z 110: 10 ahead and 3 aside, so it must be visible. A box starting at x 7 would
            // be skipped.
            Vector3 nearest(std::clamp(p.x, b.min().x, b.max().x), b.center.y,
                            std::clamp(p.z, b.min().z, b.max().z));
            float dz = nearest.z - p.z;
            // Hazards already passed have a negative dz and drop out here as well.
            if (dz < 5.0f || dz > 25.0f || std::abs(nearest.x - p.x) > 6.0f) continue;
            Vector3 v = camera->WorldToViewportPoint(nearest);
            EXPECT_TRUE(v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f && v.z > 0.0f)
                << h->gameObject()->name() << " is off the screen at t=" << Time::time() << " (viewport "
                << v.x << ", " << v.y << ")";
        }
    }
    // Viewport y grows upward from 0 at the bottom edge, so staying below 1/3 is the lower third
    // and staying above 0 keeps the tank on the screen.
    EXPECT_LT(highest, 1.0f / 3.0f);
    EXPECT_GT(lowest, 0.0f);
}

TEST_F(RaceSceneTest, TheGuidesExampleIsTheShippedSprintLevelAndTheAutopilotFinishesIt) {
    std::string doc = engine::test::ReadWholeFile(std::string(TANK_SOURCE_DIR) + "/docs/scene-format.md");
    size_t start = doc.find("```json\n");
    ASSERT_NE(start, std::string::npos);
    // Steps over the 8 characters of the opening fence and its line break. Otherwise the search
    // for the closing fence would find the opening one again.
    start += 8;
    size_t end = doc.find("```", start);
    auto example = nlohmann::json::parse(doc.substr(start, end - start));
    auto shipped = nlohmann::json::parse(
        engine::test::ReadWholeFile(std::string(TANK_SOURCE_DIR) + "/Assets/Scenes/Sprint.json"));
    // Both sides are parsed first, so indentation and the order of keys may differ between the
    // page and the file, but no value may.
    EXPECT_EQ(example, shipped);

    SceneManager::LoadScene("Sprint");
    for (const auto& l : log->lines())
        EXPECT_TRUE(l.type != LogType::Error && l.type != LogType::Exception) << l.text;
    Autopilot pilot;
    RaceObserver race;
    auto* player = SceneObject::FindObjectOfType<TankWheel>();
    std::vector<float> taps;
    // At most 5400 frames, or 90 seconds of race; the loop ends as soon as the outcome is no
    // longer "racing".
    for (int frame = 0; frame < 90 * 60 && race.PlayerOutcome() == "racing"; ++frame) {
        Step(1, 1.0f / 60.0f);
        // Read right after the step and before the pilot's next turn, so a tap is noted with the
        // time of the frame that saw it.
        if (Input::GetMouseButtonDown(0)) taps.push_back(Time::time());
        race.Observe();
        pilot.AfterFrame();
    }
    EXPECT_EQ(race.PlayerOutcome(), "finished");
    // The pilot taps like a careful player: never twice within one fire period.
    ASSERT_GT(taps.size(), 5u);
    for (size_t i = 1; i < taps.size(); ++i)
        EXPECT_GE(taps[i] - taps[i - 1], player->forwardCD - 1e-3f)
            << "taps at " << taps[i - 1] << " and " << taps[i];
}

TEST_F(RaceSceneTest, EveryTrackPieceIsInTheLevelAndWithinReachOfTheRacingLine) {
    SceneManager::LoadScene("Race");
    Step(1);
    auto* path = SceneObject::FindObjectOfType<SplinePath>();
    ASSERT_NE(path, nullptr);
    Bounds ground = SceneObject::Find("Ground")->GetComponent<Collider>()->bounds();
    std::vector<Behaviour*> pieces;
    // The lists hold pointers to different types, hence the generic parameter; each pointer
    // converts to Behaviour* on insertion. Taking the list as a named parameter also makes begin
    // and end come from the same container.
    auto add = [&pieces](auto list) { pieces.insert(pieces.end(), list.begin(), list.end()); };
    add(SceneObject::FindObjectsOfType<Mine>());
    add(SceneObject::FindObjectsOfType<WaterItem>());
    add(SceneObject::FindObjectsOfType<Tornado>());
    add(SceneObject::FindObjectsOfType<ElasticPlane>());
    add(SceneObject::FindObjectsOfType<ElasticSphere>());
    add(SceneObject::FindObjectsOfType<Conveyor>());
    ASSERT_GE(pieces.size(), 8u);
    for (Behaviour* piece : pieces) {
        Bounds b = piece->GetComponent<Collider>()->bounds();
        std::string name = piece->gameObject()->name();
        // Tests the centre in x and z and leaves height out, so a piece may overhang the edge or
        // float above the ground.
        EXPECT_TRUE(b.center.x > ground.min().x && b.center.x < ground.max().x &&
                    b.center.z > ground.min().z && b.center.z < ground.max().z)
            << name << " is not on the track";
        // The racing line passes within 8 units of some part of the piece (the track is 20 wide:
        // a tank that drifts from the line meets it).
        float gap = 1e9f;
        // 401 points from 0 to 1, both ends included. Sampling can make the gap too large but not
        // too small, so a coarse step could fail a good piece but not pass one that is too far
        // off.
        for (int i = 0; i <= 400; ++i) {
            Vector3 q = path->Evaluate(i / 400.0);
            // Distance from the point to the box along x, and 0 within it. For a box from 3 to 5,
            // a point at 1 gives max(2, 0, -4) = 2 and a point at 4 gives max(-1, 0, -1) = 0.
            float dx = std::max({b.min().x - q.x, 0.0f, q.x - b.max().x});
            float dz = std::max({b.min().z - q.z, 0.0f, q.z - b.max().z});
            gap = std::min(gap, std::sqrt(dx * dx + dz * dz));
        }
        EXPECT_LT(gap, 8.0f) << name << " is out of reach of the racing line";
    }
}

// Every shot leaves a muzzle flash; a flash goes once it has played, so a race
// does not collect one object per shot.
TEST_F(RaceSceneTest, MuzzleFlashesGoOnceTheyHavePlayed) {
    SceneManager::LoadScene("Race");
    Autopilot pilot;
    RaceObserver race;
    size_t most = 0;
    // 2400 frames, or 40 seconds, long enough for many shots to come and go.
    for (int frame = 0; frame < 40 * 60; ++frame) {
        Step(1, 1.0f / 60.0f);
        race.Observe();
        pilot.AfterFrame();
        // The peak is kept because the count at the end alone could not tell flashes that went
        // away from flashes that were never made.
        most = std::max(most, SceneObject::FindObjectsOfType<Tessor::OUPoolRecycle>().size());
    }
    // Both conditions make the limit below mean something: without shots or flashes, a final count
    // of 0 would pass it.
    EXPECT_GT(pilot.taps(), 5);
    EXPECT_GT(most, 0u);
    // Four tanks fire at most a few times a second each; a flash lasts a second.
    EXPECT_LE(SceneObject::FindObjectsOfType<Tessor::OUPoolRecycle>().size(), 12u);
}
