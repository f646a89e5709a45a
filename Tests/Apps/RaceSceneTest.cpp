// The game's level and app, end to end.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/Core/Application.h"
#include "Engine/Render/Camera.h"
#include "Engine/Serialize/SceneManager.h"
#include "Game/Conveyor.h"
#include "Game/GameInit.h"
#include "Game/TankAI.h"
#include "Game/TankWheel.h"
#include "Game/Terminus.h"
#include "TessorCode/GM/MinCSRef.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

namespace {
class RaceSceneTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Application::SetDataPath(std::string(TANK_SOURCE_DIR) + "/Assets");
    }
};

std::string Slurp(const std::string& path) {
    std::ifstream f(path);
    return std::string(std::istreambuf_iterator<char>(f), {});
}
}  // namespace

TEST_F(RaceSceneTest, LoadsCleanlyWithEveryRequiredPiece) {
    SceneManager::LoadScene("Race");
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
    EXPECT_TRUE(SceneObject::FindObjectOfType<TankWheel>()->isOperation);
}

#ifdef TANK_RACE_BIN
TEST(RaceApp, HeadlessAutopilotRaceWritesItsSummaryAndRepeats) {
    auto dir = std::filesystem::temp_directory_path() / ("tank-race-e2e-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto run = [&](const std::string& name) {
        std::string summary = (dir / name).string();
        std::string cmd = std::string(TANK_RACE_BIN) +
                          " --headless --autoplay --seconds 60 --seed 7 --data " + TANK_SOURCE_DIR +
                          "/Assets --summary " + summary + " > " + (dir / (name + ".out")).string() + " 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << Slurp((dir / (name + ".out")).string());
        return Slurp(summary);
    };
    std::string first = run("a.json");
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
    std::string out = Slurp((dir / "a.json.out").string());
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
    EXPECT_NE(std::system(cmd.c_str()), 0);
}
#endif

// The console commands that docs/gm-console.md shows, run on the Race level.
TEST_F(RaceSceneTest, DocumentedConsoleCommandsAnswerAsShown) {
    SceneManager::LoadScene("Race");
    Step(2);
    const Color before = SceneObject::Find("Main Camera")->GetComponent<Camera>()->backgroundColor;
    const std::string doc = Slurp(std::string(TANK_SOURCE_DIR) + "/docs/gm-console.md");
    struct Case {
        std::string command;
        std::vector<std::string> lines;
    };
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
        EXPECT_NE(doc.find("`" + c.command + "`"), std::string::npos) << c.command;
        log->Clear();
        Tessor::MinCSRef::RunCode(nullptr, c.command);
        std::vector<std::string> lines;
        for (const auto& l : log->lines()) lines.push_back(l.text);
        EXPECT_EQ(lines, c.lines) << c.command;
    }
    EXPECT_EQ(SceneObject::Find("Conveyor")->GetComponent<Conveyor>()->speed, 6.5f);
    EXPECT_EQ(SceneObject::Find("Main Camera")->GetComponent<Camera>()->backgroundColor, before);
}
