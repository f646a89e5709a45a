// tank-race over several races of one run and across runs: race again keeps the
// tracking, the ranking puts finished tanks first, and the player's progress
// survives a restart, a kill -9 and a corrupt settings file.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Tests/Support/ReadFile.h"

#ifdef TANK_RACE_BIN

namespace fs = std::filesystem;

namespace {

class RaceAgainRun : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/race-again-XXXXXX";
        dir = mkdtemp(tmpl);
        prefs = dir / "prefs.json";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // tank-race with its settings in `prefs`; output in `out`.
    int Run(const std::string& args, const fs::path& out) {
        std::string cmd = "TANK_PREFS_FILE=" + prefs.string() + " " + TANK_RACE_BIN + " --data " +
                          TANK_SOURCE_DIR + "/Assets --headless " + args + " > " + out.string() + " 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static nlohmann::json Json(const fs::path& file) {
        return nlohmann::json::parse(engine::test::ReadWholeFile(file), nullptr, false);
    }
    // Finished tanks come first, by finishing time; ranks count from 1.
    static void ExpectFinishersFirst(const nlohmann::json& tanks) {
        bool racingSeen = false;
        double lastTime = -1.0;
        for (size_t i = 0; i < tanks.size(); ++i) {
            const auto& t = tanks[i];
            EXPECT_EQ(t["rank"], static_cast<int>(i) + 1);
            if (t.contains("finishTime")) {
                EXPECT_FALSE(racingSeen) << t["name"] << " finished but ranks behind a tank still racing";
                EXPECT_GE(t["finishTime"].get<double>(), lastTime) << t["name"];
                lastTime = t["finishTime"].get<double>();
            } else {
                racingSeen = true;
            }
        }
    }
    fs::path dir, prefs;
};

TEST_F(RaceAgainRun, RaceAgainIsTrackedAndEveryRaceSummarised) {
    const fs::path summary = dir / "s.json", out = dir / "out.txt";
    ASSERT_EQ(Run("--autoplay --seed 1 --races 2 --summary " + summary.string(), out), 0)
        << engine::test::ReadWholeFile(out);
    std::string text = engine::test::ReadWholeFile(out);
    size_t second = text.find("race 2\n");
    ASSERT_NE(second, std::string::npos) << text;
    // The second race is told like the first: countdown, GO, ranking, outcome.
    for (const char* line : {"countdown: 3", "GO at t=", "1. ", "player finished at t="})
        EXPECT_NE(text.find(line, second), std::string::npos) << line;
    EXPECT_EQ(text.find("no finish line"), std::string::npos);

    nlohmann::json j = Json(summary);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["race"], 2);
    EXPECT_EQ(j["player"]["outcome"], "finished");
    ASSERT_EQ(j["tanks"].size(), 4u);
    ASSERT_EQ(j["earlierRaces"].size(), 1u);
    const auto& first = j["earlierRaces"][0];
    EXPECT_EQ(first["race"], 1);
    EXPECT_EQ(first["player"]["outcome"], "finished");
    ASSERT_EQ(first["tanks"].size(), 4u);
    ExpectFinishersFirst(j["tanks"]);
    ExpectFinishersFirst(first["tanks"]);
    // The same seed in a new scene of the same process: a race of its own, not a copy.
    EXPECT_NE(j["tanks"].dump(), first["tanks"].dump());
    // Each finish opens the result screen; the pilot's races are not the player's
    // progress (no best time, no settings written).
    size_t results = 0;
    for (size_t at = text.find("result: FINISHED! | Place "); at != std::string::npos;
         at = text.find("result: FINISHED! | Place ", at + 1))
        ++results;
    EXPECT_EQ(results, 2u) << text;
    EXPECT_EQ(text.find("Best"), std::string::npos);
    EXPECT_FALSE(fs::exists(prefs));
}

TEST_F(RaceAgainRun, ProgressSurvivesKillNineARestartAndACorruptFile) {
    // The pilot's taps, played back as the player's.
    const fs::path taps = dir / "taps.json";
    ASSERT_EQ(Run("--autoplay --seed 1 --record " + taps.string(), dir / "rec.txt"), 0);

    // Killed with SIGKILL a while after the finish: what was saved then is there.
    std::string cmd = "exec env TANK_PREFS_FILE=" + prefs.string() + " " + TANK_RACE_BIN + " --data " +
                      TANK_SOURCE_DIR + "/Assets --headless --seconds 0 --replay " + taps.string() + " > " +
                      (dir / "kill.txt").string() + " 2>&1";
    pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (engine::test::ReadWholeFile(dir / "kill.txt").find("player finished") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << engine::test::ReadWholeFile(dir / "kill.txt");
    nlohmann::json stored = Json(prefs);
    ASSERT_FALSE(stored.is_discarded()) << engine::test::ReadWholeFile(prefs);
    ASSERT_TRUE(stored.contains("level.Race.bestPlace")) << stored.dump();
    const int place = stored["level.Race.bestPlace"];
    EXPECT_GE(place, 1);
    EXPECT_LE(place, 4);

    // A restart reads it back: with a better time stored, that one is shown and kept.
    stored["level.Race.bestTime"] = "1.5";
    { std::ofstream(prefs) << stored.dump(); }
    ASSERT_EQ(Run("--replay " + taps.string(), dir / "again.txt"), 0);
    std::string again = engine::test::ReadWholeFile(dir / "again.txt");
    EXPECT_NE(again.find("result: FINISHED! | Place " + std::to_string(place) + " of 4 | Time "),
              std::string::npos)
        << again;
    EXPECT_NE(again.find("| Best 1.5 s\n"), std::string::npos) << again;
    EXPECT_EQ(Json(prefs)["level.Race.bestTime"], "1.5");

    // A corrupt file is kept aside and the progress starts again.
    { std::ofstream(prefs) << "{\"level.Race.bestPlace\": 2,"; }
    ASSERT_EQ(Run("--replay " + taps.string(), dir / "bad.txt"), 0);
    EXPECT_TRUE(fs::exists(fs::path(prefs.string() + ".bad")));
    EXPECT_NE(engine::test::ReadWholeFile(dir / "bad.txt").find("| New best time!\n"), std::string::npos);
    stored = Json(prefs);
    ASSERT_FALSE(stored.is_discarded());
    EXPECT_EQ(stored["level.Race.bestPlace"], place) << "recorded afresh by this finish";
}

}  // namespace

#endif
