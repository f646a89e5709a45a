// tank-race's level tools, run as a user runs them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "Tests/Support/ReadFile.h"

#ifdef TANK_RACE_BIN
namespace {

namespace fs = std::filesystem;

// Runs the game's command line tools through the shell and checks exit status, printed text and
// the files they write. Each call of Run replaces the captured output, so a test has to check one
// run before it starts the next. The validator tests take a shipped scene, change its JSON in
// memory, write it to the temporary folder and expect the tool to name the damage. The remaining
// tests run headless races and compare times, summaries or reports between the output and the
// files.
class RaceToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tank-race-tools-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs tank-race with `args`; its output goes to `out`. The exit status.
    int Run(const std::string& args) {
        // The variable in front applies to this one command and leaves the environment of the test
        // process alone. Both output streams go into one file, so the tests find errors and normal
        // text in the same string.
        std::string cmd = "TANK_AUDIO=null " + std::string(TANK_RACE_BIN) + " " + args + " > " +
                          (dir / "out.txt").string() + " 2>&1";
        int rc = std::system(cmd.c_str());
        out = engine::test::ReadWholeFile(dir / "out.txt");
        // Gives the plain exit code, or -1 when the command did not exit normally, so a crash is
        // not taken for the 1 that a refused input returns.
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    // Begins with a space so that it can be appended straight to other arguments.
    std::string Data() const { return std::string(" --data ") + TANK_SOURCE_DIR + "/Assets"; }

    fs::path dir;
    std::string out;
};

TEST_F(RaceToolsTest, ValidatorPassesEveryShippedScene) {
    // Reads the folder at run time, so a scene added there is validated without a change here.
    for (const auto& entry : fs::directory_iterator(fs::path(TANK_SOURCE_DIR) / "Assets/Scenes")) {
        EXPECT_EQ(Run("--validate " + entry.path().string() + Data()), 0) << out;
        EXPECT_NE(out.find("no problems"), std::string::npos) << out;
    }
}

// One way to damage a valid scene. The change is made in place through the reference, and the
// expected text has to appear somewhere in the tool's output.
struct Breakage {
    const char* what;
    std::function<void(nlohmann::json&)> apply;
    const char* expected;  // part of the line that names the problem
};

// Finds the root object called `name` in a scene.
nlohmann::json& Object(nlohmann::json& scene, const std::string& name) {
    // Returns a reference into the scene, which lets the cases below edit it directly. The first
    // object with the name wins; a missing one throws, which fails the test with the name in the
    // message.
    for (auto& o : scene["objects"])
        if (o["name"] == name) return o;
    throw std::runtime_error("no object " + name);
}

TEST_F(RaceToolsTest, ValidatorNamesEachProblemWithItsPathAndFails) {
    // The cases rely on the layout of Sprint.json: "/objects/7" is the place of Mine and
    // "/objects/17" that of GameInit, and components are picked by index too. Adding or moving an
    // object ahead of them in that scene means updating these paths.
    const Breakage cases[] = {
        {"unknown type", [](auto& s) { Object(s, "Mine")["components"][1]["type"] = "Mien"; },
         "/objects/7/components/1: unknown component type 'Mien'"},
        {"unknown field", [](auto& s) { Object(s, "Mine")["components"][1]["radius"] = 2; },
         "unknown field 'radius'"},
        {"wrong value type", [](auto& s) { Object(s, "GameInit")["components"][0]["downTime"] = "three"; },
         "/objects/17/components/0/downTime"},
        {"missing id",
         [](auto& s) {
             // The double braces build a JSON object with one key, and the expected text is that
             // object printed without spaces. The case relies on 99 being an id that the scene
             // does not use.
             Object(s, "GameInit")["components"][0]["confetti"] = {{"ref", 99}};
         },
         "{\"ref\":99}"},
        {"missing asset",
         [](auto& s) {
             Object(s, "Ground")["components"][2]["materials"][0] = {{"asset", "Materials/Nope"}};
         },
         "Materials/Nope"},
        {"finish without trigger", [](auto& s) { Object(s, "Terminus")["components"][0].erase("isTrigger"); },
         "the finish line has no trigger collider"},
        {"no finish", [](auto& s) { Object(s, "Terminus")["components"].erase(1); },
         "no finish line (Terminus)"},
        {"no GameInit", [](auto& s) { Object(s, "GameInit")["components"] = nlohmann::json::array(); },
         "no GameInit"},
        {"three tanks", [](auto& s) { Object(s, "Yellow").erase("template"); }, "only 3 tanks"},
        {"no Canvas", [](auto& s) { Object(s, "Canvas")["name"] = "UI"; }, "no object named \"Canvas\""},
        {"finish far away",
         [](auto& s) {
             // Three plain numbers in braces become a JSON array; the last one moves the finish
             // far down the z axis.
             Object(s, "Terminus")["transform"]["position"] = {0, 2, 42000};
         },
         "far from the race path"},
    };
    nlohmann::json good = nlohmann::json::parse(
        engine::test::ReadWholeFile(fs::path(TANK_SOURCE_DIR) / "Assets/Scenes/Sprint.json"));
    for (const Breakage& c : cases) {
        // A fresh copy for each case, so the damage does not add up and each message belongs to a
        // single change.
        nlohmann::json scene = good;
        c.apply(scene);
        fs::path file = dir / "Broken.json";
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the tool opens it.
        std::ofstream(file) << scene.dump(2);
        EXPECT_EQ(Run("--validate " + file.string() + Data()), 1) << c.what << "\n" << out;
        EXPECT_NE(out.find(c.expected), std::string::npos) << c.what << "\n" << out;
    }
}

TEST_F(RaceToolsTest, ASceneMissingARequirementSaysSoInOneErrorLineAtLoad) {
    // A data folder of its own: the game's resources and one scene without GameInit.
    fs::path data = dir / "data";
    fs::create_directories(data / "Scenes");
    // A link avoids copying the resources. When the test folder is removed, remove_all deletes the
    // link itself and does not follow it into the source tree.
    fs::create_directory_symlink(fs::path(TANK_SOURCE_DIR) / "Assets/Resources", data / "Resources");
    nlohmann::json scene = nlohmann::json::parse(
        engine::test::ReadWholeFile(fs::path(TANK_SOURCE_DIR) / "Assets/Scenes/Sprint.json"));
    // The object stays under its name and loses its components, so the complaint must come from
    // the missing component.
    Object(scene, "GameInit")["components"] = nlohmann::json::array();
    std::ofstream(data / "Scenes/NoStart.json") << scene.dump();
    // The exit status is left unchecked on purpose of scope: this test is about the text alone.
    Run("--headless --seconds 1 --scene NoStart --data " + data.string());
    size_t first = out.find("cannot race");
    ASSERT_NE(first, std::string::npos) << out;
    // Searching on from just behind the first match shows that the message is printed once and not
    // repeated per frame.
    EXPECT_EQ(out.find("cannot race", first + 1), std::string::npos) << out;
    EXPECT_NE(out.find("no GameInit"), std::string::npos) << out;
}

TEST_F(RaceToolsTest, AHeadlessRunEndsThreeSecondsAfterThePlayersOutcome) {
    // No --seconds here, so the length of the run follows from the player's outcome.
    ASSERT_EQ(Run("--headless --autoplay --scene Sprint --seed 2" + Data()), 0) << out;
    float at = 0, end = 0;
    size_t p = out.find("player finished at t=");
    ASSERT_NE(p, std::string::npos) << out;
    // Reads the number out of the middle of the output; a result of 1 means that one value was
    // converted, so a changed wording stops the test here.
    ASSERT_EQ(std::sscanf(out.c_str() + p, "player finished at t=%fs", &at), 1);
    p = out.find("outcome: finished after ");
    ASSERT_NE(p, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + p, "outcome: finished after %f", &end), 1);
    // A finish at 31.2 and an end at 34.25 differ by 3.05 and pass; an end at 34.5 would differ by
    // 3.3 and fail.
    EXPECT_NEAR(end - at, 3.0f, 0.15f) << out;
    // With --seconds the run lasts as long as asked.
    ASSERT_EQ(Run("--headless --autoplay --scene Sprint --seed 2 --seconds 45" + Data()), 0) << out;
    EXPECT_NE(out.find("after 45.0 s"), std::string::npos) << out;
}

TEST_F(RaceToolsTest, AReplayReproducesItsRecording) {
    std::string rec = (dir / "taps.json").string();
    // Records the autopilot's taps. The replay below runs without --autoplay, so its taps have to
    // come from the file.
    ASSERT_EQ(Run("--headless --autoplay --scene Sprint --seed 5 --seconds 40 --record " + rec +
                  " --summary " + (dir / "a.json").string() + Data()),
              0)
        << out;
    auto recording = nlohmann::json::parse(engine::test::ReadWholeFile(rec));
    EXPECT_EQ(recording["seed"], 5);
    EXPECT_GT(recording["taps"].size(), 5u);
    // The seed and the scene come from the recording, not from the command line.
    ASSERT_EQ(Run("--headless --scene Race --seed 9 --seconds 40 --replay " + rec + " --summary " +
                  (dir / "b.json").string() + Data()),
              0)
        << out;
    std::string a = engine::test::ReadWholeFile(dir / "a.json"),
                b = engine::test::ReadWholeFile(dir / "b.json");
    EXPECT_EQ(a, b);
    // Makes sure that the matching summaries describe a race driven to its finish, not two runs in
    // which nothing happened.
    EXPECT_NE(a.find("\"outcome\": \"finished\""), std::string::npos) << a;
    // A broken recording is refused.
    std::ofstream(dir / "bad.json") << "{\"seed\": 1, \"taps\": [\"x\"]}";
    EXPECT_EQ(Run("--headless --scene Sprint --seconds 1 --replay " + (dir / "bad.json").string() + Data()),
              1);
}

TEST_F(RaceToolsTest, TwoSeedReportHasItsTableJsonAndMap) {
    fs::path report = dir / "report";
    // The range includes both ends: 3-4 means two races, which the count "2/2" and the two rows in
    // the JSON confirm.
    ASSERT_EQ(Run("--seeds 3-4 --jobs 2 --scene Sprint --report " + report.string() + Data()), 0) << out;
    EXPECT_NE(out.find("seed  player"), std::string::npos) << out;
    EXPECT_NE(out.find("2/2 races"), std::string::npos) << out;
    auto j = nlohmann::json::parse(engine::test::ReadWholeFile(report / "report.json"));
    ASSERT_EQ(j["seeds"].size(), 2u);
    EXPECT_EQ(j["seeds"][0]["seed"], 3);
    EXPECT_EQ(j["seeds"][1]["seed"], 4);
    EXPECT_EQ(j["rivals"], 6);
    for (const auto& row : j["seeds"]) {
        EXPECT_TRUE(row["ran"].get<bool>());
        EXPECT_TRUE(row.contains("player"));
    }
    // The text report must equal everything printed from the table's header to the end of the
    // output, so a line printed after the table would break this.
    EXPECT_EQ(engine::test::ReadWholeFile(report / "report.txt"), out.substr(out.find("seed  player")));
    std::string png = engine::test::ReadWholeFile(report / "map.png");
    // A PNG file starts with an 8-byte signature whose bytes 1 to 3 are the letters PNG. Asking
    // for more than 8 bytes rules out an empty file and a bare signature.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // A range that runs backwards has to be refused, not treated as an empty list of races.
    EXPECT_NE(Run("--seeds 5-2 --report " + report.string() + Data()), 0);
}

}  // namespace
#endif
