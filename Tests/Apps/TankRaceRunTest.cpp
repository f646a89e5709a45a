// tank-race under bad input and unusual runs: exit statuses, the assets
// folder, stop signals, memory of offscreen runs.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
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

class TankRaceRun : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tank-race-run-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    struct Result {
        int status = -1;  // exit status, or 128 + signal
        std::string output;
        long peakKb = 0;
    };

    // Starts `bin args...` in `cwd` with TANK_DATA unset (and `env` added),
    // stdout and stderr into `out`. Returns the child's pid.
    pid_t Start(const std::string& bin, const std::vector<std::string>& args, const fs::path& out,
                const std::string& cwd = "/", const std::vector<std::string>& env = {}) {
        pid_t child = fork();
        if (child == 0) {
            int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            if (chdir(cwd.c_str()) != 0) _exit(120);
            unsetenv("TANK_DATA");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv{const_cast<char*>(bin.c_str())};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(bin.c_str(), argv.data());
            _exit(127);
        }
        return child;
    }

    Result Wait(pid_t child, const fs::path& out) {
        Result r;
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.output = engine::test::ReadWholeFile(out);
        r.peakKb = usage.ru_maxrss;
        return r;
    }

    Result Run(const std::vector<std::string>& args, const std::string& bin = TANK_RACE_BIN,
               const std::string& cwd = "/", const std::vector<std::string>& env = {}) {
        fs::path out = dir / ("out-" + std::to_string(++runs));
        return Wait(Start(bin, args, out, cwd, env), out);
    }

    std::string Assets() const { return std::string(TANK_SOURCE_DIR) + "/Assets"; }

    fs::path dir;
    int runs = 0;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(TankRaceRun, CommandLineErrorsAreReadableAndHelpShowsDefaults) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> has, hasNot;
    };
    const Case cases[] = {
        {{"--seconds", "abc"}, 2, {"--seconds: 'abc' is not a number of seconds", "Usage:"}, {"17976931"}},
        {{"--seconds", "-1"}, 2, {"'-1' is negative"}, {"17976931"}},
        {{"--no-such-option"}, 2, {"--no-such-option", "Usage:", "--scene"}, {}},
        {{"--help"}, 0, {"--seconds S ", "--seed N=1", "--scene NAME|FILE=Race", "Usage:"}, {"outcome:"}},
        {{"--report-url", "http://user:hunter2@127.0.0.1:9/report"},
         2,
         {"credentials", "http://127.0.0.1:9/report"},
         {"hunter2", "outcome:"}},
    };
    for (const Case& c : cases) {
        Result r = Run(c.args);
        std::string what = c.args.front() + ": " + r.output;
        EXPECT_EQ(r.status, c.status) << what;
        for (const auto& h : c.has) EXPECT_TRUE(Has(r.output, h)) << h << " in " << what;
        for (const auto& h : c.hasNot) EXPECT_FALSE(Has(r.output, h)) << h << " in " << what;
    }
}

TEST_F(TankRaceRun, VerboseRunPrintsItsStartUpPhasesOnce) {
    Result quiet = Run({"--data", Assets(), "--headless", "--seconds", "0.1"});
    EXPECT_EQ(quiet.status, 0) << quiet.output;
    EXPECT_FALSE(Has(quiet.output, "start-up:")) << quiet.output;

    Result r = Run({"--data", Assets(), "--headless", "--seconds", "0.1", "--verbose"});
    ASSERT_EQ(r.status, 0) << r.output;
    const size_t at = r.output.find("start-up: ");
    ASSERT_NE(at, std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("start-up: ", at + 1), std::string::npos) << "printed twice: " << r.output;
    const std::string line = r.output.substr(at, r.output.find('\n', at) - at);
    // The phases in order, each with its time; the total is their sum.
    const char* phases[] = {"loading and linking ", "static initialisation ", "options and set-up ",
                            "scene load ", "first frame "};
    double sum = 0;
    size_t from = 0;
    for (const char* p : phases) {
        size_t i = line.find(p, from);
        ASSERT_NE(i, std::string::npos) << p << " in " << line;
        from = i + std::string(p).size();
        const double ms = std::stod(line.substr(from));
        EXPECT_GE(ms, 0.0) << p << " in " << line;
        sum += ms;
    }
    size_t semi = line.find("; ", from);
    ASSERT_NE(semi, std::string::npos) << line;
    const double total = std::stod(line.substr(semi + 2));
    EXPECT_NEAR(total, sum, 0.3) << line;  // each figure rounded to 0.1 ms
    EXPECT_GT(total, 0.0) << line;
    EXPECT_TRUE(Has(line, " ms in all (processor time)")) << line;
}

// The program as it ships (its libraries' code linked in, their static
// initialisers in the order of their dependencies): every level loads with all
// its components and built-in assets, so no warning or error line.
TEST_F(TankRaceRun, EveryLevelLoadsWithoutAWarning) {
    for (const char* scene : {"Race", "Fortress", "Levels"}) {
        Result r = Run({"--data", Assets(), "--headless", "--seconds", "0.05", "--scene", scene});
        EXPECT_EQ(r.status, 0) << scene << ": " << r.output;
        EXPECT_FALSE(Has(r.output, "[W]")) << scene << ": " << r.output;
        EXPECT_FALSE(Has(r.output, "[E]")) << scene << ": " << r.output;
    }
}

TEST_F(TankRaceRun, SceneThatCannotLoadEndsTheRunBeforeAnyRace) {
    fs::create_directories(dir / "data" / "Scenes");
    std::ofstream(dir / "data/Scenes/Truncated.json") << R"({"kind": "scene", "objects": [)";
    std::ofstream(dir / "data/Scenes/Template.json") << R"({"kind": "template", "objects": [{}]})";
    std::ofstream(dir / "data/Scenes/Empty.json") << R"({"kind": "scene"})";
    const std::string data = (dir / "data").string();
    struct Case {
        const char* scene;
        const char* reason;
    };
    const Case cases[] = {{"Missing", "Scenes/Missing.json not found in "},
                          {"Truncated", "malformed JSON at line 1, column 31"},
                          {"Template", "expected kind 'scene'"},
                          {"Empty", "missing \"objects\" array"},
                          {"../Scenes/Empty", "refused: '..' would leave the Scenes folder"}};
    for (const Case& c : cases) {
        Result r = Run({"--headless", "--data", data, "--scene", c.scene, "--seconds", "5"});
        EXPECT_EQ(r.status, 1) << c.scene << ": " << r.output;
        EXPECT_TRUE(Has(r.output, c.reason)) << c.scene << ": " << r.output;
        EXPECT_TRUE(Has(r.output, "(searched " + data + "/Scenes)")) << c.scene << ": " << r.output;
        EXPECT_FALSE(Has(r.output, "countdown")) << c.scene;
        EXPECT_FALSE(Has(r.output, "outcome:")) << c.scene;
    }
}

TEST_F(TankRaceRun, FindsTheProjectAssetsFromEveryBuildLayout) {
    // A project with the presets' build folders; the game started from "/".
    fs::path project = dir / "project";
    fs::create_directories(project);
    fs::create_directory_symlink(Assets(), project / "Assets");
    for (const char* layout : {"build/debug/bin", "build/release/bin"}) {
        fs::create_directories(project / layout);
        fs::path bin = project / layout / "tank-race";
        fs::copy_file(TANK_RACE_BIN, bin);
        fs::permissions(bin, fs::perms::owner_all);
        Result r = Run({"--headless", "--seconds", "1"}, bin.string());
        EXPECT_EQ(r.status, 0) << layout << ": " << r.output;
        EXPECT_TRUE(Has(r.output, "outcome: racing after 1.0 s (60 frames)")) << layout << ": " << r.output;
        // Headless: null audio from the start, no sound library chatter.
        EXPECT_FALSE(Has(r.output, "ALSA lib")) << r.output;
        EXPECT_FALSE(Has(r.output, "AL lib")) << r.output;
        fs::remove(bin);
    }
    // TANK_DATA (even relative to the working folder) and --data win.
    fs::path lone = dir / "lone" / "bin" / "tank-race";
    fs::create_directories(lone.parent_path());
    fs::copy_file(TANK_RACE_BIN, lone);
    fs::permissions(lone, fs::perms::owner_all);
    Result env = Run({"--headless", "--seconds", "1"}, lone.string(), TANK_SOURCE_DIR, {"TANK_DATA=Assets"});
    EXPECT_EQ(env.status, 0) << env.output;
    Result opt = Run({"--headless", "--seconds", "1", "--data", Assets()}, lone.string());
    EXPECT_EQ(opt.status, 0) << opt.output;
    // Nowhere to be found: the error names the folder searched.
    Result none = Run({"--headless", "--seconds", "1"}, lone.string(), dir.string());
    EXPECT_EQ(none.status, 1) << none.output;
    EXPECT_TRUE(Has(none.output, "(searched " + (dir / "Assets" / "Scenes").string() + ")")) << none.output;
}

TEST_F(TankRaceRun, UnwritableScreenshotIsAnErrorAndNoRace) {
    Result r =
        Run({"--headless", "--seconds", "1", "--data", Assets(), "--screenshot", "/no-such-folder/shot.png"});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(Has(r.output, "cannot write the screenshot '/no-such-folder/shot.png'")) << r.output;
    EXPECT_FALSE(Has(r.output, "screenshot: /no-such-folder")) << r.output;
    EXPECT_FALSE(Has(r.output, "countdown")) << r.output;
}

TEST_F(TankRaceRun, StopSignalsEndTheRunWithTheOutcomeAndTheSummary) {
    for (int sig : {SIGINT, SIGTERM}) {
        fs::path out = dir / ("signal-" + std::to_string(sig));
        fs::path summary = dir / ("summary-" + std::to_string(sig) + ".json");
        pid_t child =
            Start(TANK_RACE_BIN,
                  {"--headless", "--seconds", "0", "--data", Assets(), "--summary", summary.string()}, out);
        // Stopped once the race is under way.
        for (int i = 0; i < 600 && !Has(engine::test::ReadWholeFile(out), "countdown: 2"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(Has(engine::test::ReadWholeFile(out), "countdown: 2"))
            << engine::test::ReadWholeFile(out);
        kill(child, sig);
        Result r = Wait(child, out);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(Has(r.output, sig == SIGINT ? "stopped by SIGINT" : "stopped by SIGTERM")) << r.output;
        EXPECT_TRUE(Has(r.output, "outcome: racing after")) << r.output;
        auto j = nlohmann::json::parse(engine::test::ReadWholeFile(summary), nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << engine::test::ReadWholeFile(summary);
        EXPECT_GT(j["frames"].get<long>(), 60);
        EXPECT_EQ(j["player"]["outcome"], "racing");
        EXPECT_GE(j["tanks"].size(), 4u);
    }
}

// The offscreen GL window draws on the software renderer; a loop that does not
// wait for it queues frames without bound. A long run must take no more memory
// than a short one.
TEST_F(TankRaceRun, OffscreenRunsKeepTheirMemoryFlat) {
    auto offscreen = [&](const char* seconds) {
        fs::path out = dir / ("offscreen-" + std::string(seconds));
        fs::path shot = dir / ("shot-" + std::string(seconds) + ".png");
        return std::make_pair(
            Start(TANK_RACE_BIN, {"--seconds", seconds, "--data", Assets(), "--screenshot", shot.string()},
                  out),
            out);
    };
    auto shortRun = offscreen("3");
    auto longRun = offscreen("15");
    Result small = Wait(shortRun.first, shortRun.second);
    Result large = Wait(longRun.first, longRun.second);
    ASSERT_EQ(small.status, 0) << small.output;
    ASSERT_EQ(large.status, 0) << large.output;
    if (!Has(large.output, "screenshot: ")) GTEST_SKIP() << "no offscreen GL here: " << large.output;
    EXPECT_TRUE(Has(large.output, "(900 frames)")) << large.output;
    EXPECT_LT(large.peakKb - small.peakKb, 60 * 1024)
        << "3 s: " << small.peakKb << " KB, 15 s: " << large.peakKb << " KB";
}

}  // namespace

#endif
