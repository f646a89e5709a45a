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
#include <map>
#include <set>
#include <string>

#include "Tests/Support/ReadFile.h"

#ifdef TANK_RACE_BIN
namespace {

namespace fs = std::filesystem;

// Runs the tank-race program through the shell and judges it by exit status, printed text and the
// files it leaves. The tests cover the scene validator, refusal of scenes that cannot race,
// recording and replay, batches of seeds with their reports, and the trace of one race. Most
// broken scenes are made by parsing the shipped Sprint.json, changing one object with Object() and
// writing the result to the test's own folder. Run() replaces `out` each time, so checks on the
// text must come before the next run.
class RaceToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart. Within one program
        // the tests use the same folder name in turn, each removing it at the end.
        dir = fs::temp_directory_path() / ("tank-race-tools-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs tank-race with `args` (in the folder `cwd` when given); its output
    // goes to `out`. The exit status.
    int Run(const std::string& args, const fs::path& cwd = {}) {
        // The variable is set for this command alone. `args` goes to the shell as it stands, so a
        // path with spaces would be split. The output path is in `dir`, not relative to `cwd`, so
        // the text lands in the same place from any working folder.
        std::string cmd = (cwd.empty() ? std::string() : "cd '" + cwd.string() + "' && ") +
                          "TANK_AUDIO=null " + std::string(TANK_RACE_BIN) + " " + args + " > " +
                          (dir / "out.txt").string() + " 2>&1";
        int rc = std::system(cmd.c_str());
        out = engine::test::ReadWholeFile(dir / "out.txt");
        // The status from system() is encoded and must be unpacked before it is compared. -1
        // stands for a shell that did not exit normally and matches no status the tests ask for.
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    // Begins with a space so that it can be appended straight to other arguments.
    std::string Data() const { return std::string(" --data ") + TANK_SOURCE_DIR + "/Assets"; }

    fs::path dir;
    std::string out;
};

TEST_F(RaceToolsTest, ValidatorPassesEveryShippedScene) {
    // Walks the folder instead of a list of names, so a scene added there is validated without a
    // change here.
    for (const auto& entry : fs::directory_iterator(fs::path(TANK_SOURCE_DIR) / "Assets/Scenes")) {
        EXPECT_EQ(Run("--validate " + entry.path().string() + Data()), 0) << out;
        EXPECT_NE(out.find("no problems"), std::string::npos) << out;
    }
}

// One way to spoil a good scene: `apply` edits the parsed copy in place, and `expected` must then
// appear in the validator's output.
struct Breakage {
    const char* what;
    std::function<void(nlohmann::json&)> apply;
    const char* expected;  // part of the line that names the problem
};

// Finds the root object called `name` in a scene.
nlohmann::json& Object(nlohmann::json& scene, const std::string& name) {
    // Iterates by reference and returns one, so the caller's edits land in `scene` itself. The
    // reference holds only until the objects array grows or shrinks. Children are not searched,
    // and the first of several equal names wins.
    for (auto& o : scene["objects"])
        if (o["name"] == name) return o;
    // An object renamed in the shipped scene ends the test here with its name, instead of letting
    // the test go on with a scene that was never broken.
    throw std::runtime_error("no object " + name);
}

TEST_F(RaceToolsTest, ValidatorNamesEachProblemWithItsPathAndFails) {
    // The paths and component indices follow the order of things in Sprint.json:
    // "/objects/7/components/1" is the second component of the eighth root object. Moving objects
    // or components in that scene means changing these cases too.
    const Breakage cases[] = {
        {"unknown type", [](auto& s) { Object(s, "Mine")["components"][1]["type"] = "Mien"; },
         "/objects/7/components/1: unknown component type 'Mien'"},
        {"unknown field", [](auto& s) { Object(s, "Mine")["components"][1]["radius"] = 2; },
         "unknown field 'radius'"},
        {"wrong value type", [](auto& s) { Object(s, "GameInit")["components"][0]["downTime"] = "three"; },
         "/objects/17/components/0/downTime"},
        {"missing id",
         [](auto& s) {
             // A reference to id 99, which must stay unused in Sprint.json for this case to fail.
             // The nested braces make the JSON object {"ref":99}, since the pair begins with a
             // string.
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
             // A flat list of numbers becomes a JSON array, unlike the braced pairs above. Only
             // the z value is out of reach of the path.
             Object(s, "Terminus")["transform"]["position"] = {0, 2, 42000};
         },
         "far from the race path"},
    };
    nlohmann::json good = nlohmann::json::parse(
        engine::test::ReadWholeFile(fs::path(TANK_SOURCE_DIR) / "Assets/Scenes/Sprint.json"));
    for (const Breakage& c : cases) {
        // A fresh copy for each case, so breakages do not add up and the expected line can only
        // come from this one.
        nlohmann::json scene = good;
        c.apply(scene);
        fs::path file = dir / "Broken.json";
        std::ofstream(file) << scene.dump(2);
        EXPECT_EQ(Run("--validate " + file.string() + Data()), 1) << c.what << "\n" << out;
        EXPECT_NE(out.find(c.expected), std::string::npos) << c.what << "\n" << out;
    }
}

TEST_F(RaceToolsTest, ASceneMissingARequirementSaysSoInOneErrorLineAtLoad) {
    // A data folder of its own: the game's resources and one scene without GameInit.
    fs::path data = dir / "data";
    // Made first because the link to the resources needs its parent folder. Linking Resources
    // keeps the game's assets usable while the Scenes folder holds nothing but the spoilt scene.
    fs::create_directories(data / "Scenes");
    fs::create_directory_symlink(fs::path(TANK_SOURCE_DIR) / "Assets/Resources", data / "Resources");
    nlohmann::json scene = nlohmann::json::parse(
        engine::test::ReadWholeFile(fs::path(TANK_SOURCE_DIR) / "Assets/Scenes/Sprint.json"));
    Object(scene, "GameInit")["components"] = nlohmann::json::array();
    std::ofstream(data / "Scenes/NoStart.json") << scene.dump();
    // The exit status is left unchecked: this test is about what is printed at load.
    Run("--headless --seconds 1 --scene NoStart --data " + data.string());
    size_t first = out.find("cannot race");
    ASSERT_NE(first, std::string::npos) << out;
    // A second search from just after the first hit proves that the message came exactly once.
    EXPECT_EQ(out.find("cannot race", first + 1), std::string::npos) << out;
    EXPECT_NE(out.find("no GameInit"), std::string::npos) << out;
}

TEST_F(RaceToolsTest, AHeadlessRunEndsThreeSecondsAfterThePlayersOutcome) {
    ASSERT_EQ(Run("--headless --autoplay --scene Sprint --seed 2" + Data()), 0) << out;
    float at = 0, end = 0;
    size_t p = out.find("player finished at t=");
    ASSERT_NE(p, std::string::npos) << out;
    // Reads the number out of the printed line, starting at the position found above. A result of
    // 1 means the time was really parsed and `at` is no longer its initial 0.
    ASSERT_EQ(std::sscanf(out.c_str() + p, "player finished at t=%fs", &at), 1);
    p = out.find("outcome: finished after ");
    ASSERT_NE(p, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + p, "outcome: finished after %f", &end), 1);
    // A player finishing at t=30.0 must see the run end between 32.85 and 33.15.
    EXPECT_NEAR(end - at, 3.0f, 0.15f) << out;
    // With --seconds the run lasts as long as asked.
    ASSERT_EQ(Run("--headless --autoplay --scene Sprint --seed 2 --seconds 45" + Data()), 0) << out;
    EXPECT_NE(out.find("after 45.0 s"), std::string::npos) << out;
}

TEST_F(RaceToolsTest, AReplayReproducesItsRecording) {
    std::string rec = (dir / "taps.json").string();
    // Recording and replay both run for 40 seconds, so their summaries cover the same stretch of
    // race and can be compared whole.
    ASSERT_EQ(Run("--headless --autoplay --scene Sprint --seed 5 --seconds 40 --record " + rec +
                  " --summary " + (dir / "a.json").string() + Data()),
              0)
        << out;
    auto recording = nlohmann::json::parse(engine::test::ReadWholeFile(rec));
    EXPECT_EQ(recording["seed"], 5);
    // Guards against an empty recording, with which two runs could agree without replaying
    // anything.
    EXPECT_GT(recording["taps"].size(), 5u);
    // The seed and the scene come from the recording.
    ASSERT_EQ(
        Run("--headless --seconds 40 --replay " + rec + " --summary " + (dir / "b.json").string() + Data()),
        0)
        << out;
    EXPECT_EQ(out.find("changed since"), std::string::npos) << out;
    std::string a = engine::test::ReadWholeFile(dir / "a.json"),
                b = engine::test::ReadWholeFile(dir / "b.json");
    // Compared as text, so a single digit of difference in a time or a place fails the test.
    EXPECT_EQ(a, b);
    // Shows that the 40 seconds were enough for a finish, so the equality above covers a complete
    // race for the player.
    EXPECT_NE(a.find("\"outcome\": \"finished\""), std::string::npos) << a;
    // The command line may repeat them, not contradict them.
    EXPECT_EQ(Run("--headless --scene Sprint --seed 5 --seconds 1 --replay " + rec + Data()), 0) << out;
    // A contradiction is an error with status 1, not a silent choice between the two seeds.
    EXPECT_EQ(Run("--headless --seed 9 --seconds 1 --replay " + rec + Data()), 1) << out;
    EXPECT_NE(out.find("--seed 9 contradicts the recording"), std::string::npos) << out;
    EXPECT_EQ(Run("--headless --scene Race --seconds 1 --replay " + rec + Data()), 1) << out;
    EXPECT_NE(out.find("--scene Race contradicts the recording"), std::string::npos) << out;
    // `out` holds the last run only, the one with the wrong scene: it was refused before any race
    // started.
    EXPECT_EQ(out.find("GO at"), std::string::npos) << out;
    // A broken recording is refused.
    std::ofstream(dir / "bad.json") << "{\"seed\": 1, \"taps\": [\"x\"]}";
    // The file is valid JSON, but its one tap is a string; the contents are checked as well as the
    // syntax.
    EXPECT_EQ(Run("--headless --scene Sprint --seconds 1 --replay " + (dir / "bad.json").string() + Data()),
              1);
}

TEST_F(RaceToolsTest, ValidatorReadsARelativePathFromTheWorkingFolder) {
    // The documented example, run in the project's folder and in another.
    EXPECT_EQ(Run("--validate Assets/Scenes/Race.json" + Data(), TANK_SOURCE_DIR), 0) << out;
    // The whole output is this one line, and it names the file as it was typed, not by its full
    // path.
    EXPECT_EQ(out, "Assets/Scenes/Race.json: no problems\n");
    fs::copy_file(fs::path(TANK_SOURCE_DIR) / "Assets/Scenes/Sprint.json", dir / "Mine.json");
    // Mine.json exists only in the working folder, not among the data folder's scenes, so finding
    // it proves where relative paths start.
    EXPECT_EQ(Run("--validate Mine.json" + Data(), dir), 0) << out;
    EXPECT_EQ(out, "Mine.json: no problems\n");
    EXPECT_EQ(Run("--validate Nowhere.json" + Data(), dir), 1) << out;
    EXPECT_NE(out.find("Nowhere.json: no such scene file"), std::string::npos) << out;
}

TEST_F(RaceToolsTest, ValidatorWarnsOfARivalThatNeverMovesAndAPathEndingAtTheFinish) {
    nlohmann::json scene = nlohmann::json::parse(
        engine::test::ReadWholeFile(fs::path(TANK_SOURCE_DIR) / "Assets/Scenes/Sprint.json"));
    // Takes away the path given to this one rival. The tank itself stays, so the scene still has
    // its four and is not refused.
    Object(scene, "Red")["overrides"]["TankAI"].erase("cs");
    // The path's local points end at 70 + 2 (its object stands at z = 2), the finish at 70.
    Object(scene, "RacePath")["components"][0]["points"] = {{0, 0, 0},   {0, 0, 14}, {1, 0, 28},
                                                            {-1, 0, 42}, {0, 0, 56}, {0, 0, 70}};
    std::ofstream(dir / "Spoilt.json") << scene.dump(2);
    // Warnings: the scene still races.
    EXPECT_EQ(Run("--validate Spoilt.json" + Data(), dir), 0) << out;
    EXPECT_NE(out.find("Spoilt.json: warning: the rival 'Red' has no race path (cs): it never moves"),
              std::string::npos)
        << out;
    // The path's end at 70 + 2 = 72 less the finish at 70 gives the 2.0 units of the message.
    EXPECT_NE(out.find("Spoilt.json: warning: the race path ends 2.0 units after the finish line"),
              std::string::npos)
        << out;
    // The status stays 0 for warnings, so the missing "no problems" line is what tells such a
    // scene from a faultless one.
    EXPECT_EQ(out.find("no problems"), std::string::npos) << out;
}

TEST_F(RaceToolsTest, ASceneThatCannotRaceIsRefusedBeforeTheRace) {
    nlohmann::json scene = nlohmann::json::parse(
        engine::test::ReadWholeFile(fs::path(TANK_SOURCE_DIR) / "Assets/Scenes/Sprint.json"));
    // Without its template the object no longer counts as a tank, which leaves three.
    Object(scene, "Yellow").erase("template");
    std::ofstream(dir / "Three.json") << scene.dump(2);
    EXPECT_EQ(Run("--headless --autoplay --seconds 5 --scene Three.json" + Data(), dir), 1) << out;
    EXPECT_NE(out.find("cannot race: only 3 tanks"), std::string::npos) << out;
    // With neither GO nor a countdown in the output, the refusal came before the race began and
    // not during it.
    EXPECT_EQ(out.find("GO at"), std::string::npos) << out;
    EXPECT_EQ(out.find("countdown"), std::string::npos) << out;
    // A batch runs none of its races.
    EXPECT_EQ(Run("--seeds 1-2 --scene Three.json --report " + (dir / "r").string() + Data(), dir), 1) << out;
    EXPECT_NE(out.find("only 3 tanks"), std::string::npos) << out;
    // The log of the first seed would be there if the batch had started a race before checking the
    // scene.
    EXPECT_FALSE(fs::exists(dir / "r" / "races" / "seed-1.log")) << out;
    // So does a scene that is no race at all.
    EXPECT_EQ(Run("--seeds 1-2 --scene Playground --report " + (dir / "r").string() + Data()), 1) << out;
    EXPECT_NE(out.find("Playground: not a race"), std::string::npos) << out;
}

TEST_F(RaceToolsTest, ALevelKeptOutsideTheDataFolderRacesAndItsEditsAreNoticedOnReplay) {
    fs::create_directories(dir / "levels");
    fs::copy_file(fs::path(TANK_SOURCE_DIR) / "Assets/Scenes/Sprint.json", dir / "levels/MySprint.json");
    std::string rec = (dir / "taps.json").string();
    // The scene is given relative to the working folder `dir`, which the replays below do not
    // share.
    ASSERT_EQ(
        Run("--headless --autoplay --seed 2 --scene levels/MySprint.json --record " + rec + Data(), dir), 0)
        << out;
    EXPECT_NE(out.find("outcome: finished"), std::string::npos) << out;
    auto recording = nlohmann::json::parse(engine::test::ReadWholeFile(rec));
    // The recording keeps the full path, not the relative one typed, which is what lets a replay
    // from another folder find the level.
    EXPECT_EQ(recording["scene"], (dir / "levels/MySprint.json").string());
    EXPECT_EQ(recording["sceneDigest"].get<std::string>().size(), 64u);
    // Replayed from another folder: the same level, untouched, no warning.
    ASSERT_EQ(Run("--headless --seconds 2 --replay " + rec + Data(), TANK_SOURCE_DIR), 0) << out;
    EXPECT_EQ(out.find("changed since"), std::string::npos) << out;
    // The level edited since: the replay says it will differ.
    nlohmann::json scene = nlohmann::json::parse(engine::test::ReadWholeFile(dir / "levels/MySprint.json"));
    // Only the mine's position is changed; the path and the scene's name stay the same, so the
    // change must be noticed from the file's contents.
    Object(scene, "Mine")["transform"]["position"] = {-3, 0.15, 30};
    std::ofstream(dir / "levels/MySprint.json") << scene.dump(2);
    // An edited level is a warning and not a refusal: the replay still runs and ends with status
    // 0.
    ASSERT_EQ(Run("--headless --seconds 2 --replay " + rec + Data()), 0) << out;
    EXPECT_NE(out.find("levels/MySprint.json changed since"), std::string::npos) << out;
}

TEST_F(RaceToolsTest, TwoShardsMergeIntoTheReportOfTheWholeRange) {
    // The shards hold seed 3 and seeds 4 to 5, and the third run holds all of 3 to 5. The job
    // counts differ on purpose to the reports: 1, 2 and 3 races at once must give the same
    // results.
    ASSERT_EQ(Run("--seeds 3-3 --jobs 1 --scene Sprint --report " + (dir / "a").string() + Data()), 0) << out;
    ASSERT_EQ(Run("--seeds 4-5 --jobs 2 --scene Sprint --report " + (dir / "b").string() + Data()), 0) << out;
    ASSERT_EQ(Run("--seeds 3-5 --jobs 3 --scene Sprint --report " + (dir / "whole").string() + Data()), 0)
        << out;
    // Merged in either order.
    ASSERT_EQ(Run("--merge-reports " + (dir / "b").string() + " " + (dir / "a").string() + " --report " +
                  (dir / "merged").string()),
              0)
        << out;
    // Covers the combined files and also the files of single races, one from each shard: seed 3
    // comes from `a` and seed 5 from `b`.
    for (const char* file :
         {"report.json", "report.txt", "map.png", "races/seed-3.trace.json", "races/seed-5.json"})
        EXPECT_EQ(engine::test::ReadWholeFile(dir / "merged" / file),
                  engine::test::ReadWholeFile(dir / "whole" / file))
            << file;
    // `out` is still that of the merge, which prints the same table as it writes and nothing
    // besides.
    EXPECT_EQ(out, engine::test::ReadWholeFile(dir / "whole" / "report.txt"));
    auto j = nlohmann::json::parse(engine::test::ReadWholeFile(dir / "merged" / "report.json"));
    EXPECT_EQ(j["races"], 3);
    // Three rivals in each of the three races: 3 * 3 = 9.
    EXPECT_EQ(j["rivals"], 9);
    // A seed in two shards is an error, and so is a folder that holds no report.
    EXPECT_EQ(Run("--merge-reports " + (dir / "a").string() + " " + (dir / "whole").string() + " --report " +
                  (dir / "twice").string()),
              1);
    // `a` holds seed 3 and `whole` holds 3 to 5, so seed 3 would be counted twice.
    EXPECT_NE(out.find("seed 3 is in two shards"), std::string::npos) << out;
    // The folder exists and has files of single races in it, but no report of a batch, and so it
    // cannot be merged.
    EXPECT_EQ(Run("--merge-reports " + (dir / "a" / "races").string() + " --report " + (dir / "x").string()),
              1);
    EXPECT_NE(out.find("not the report of a --seeds run"), std::string::npos) << out;
}

TEST_F(RaceToolsTest, HelpAndJobCountSayWhatHolds) {
    ASSERT_EQ(Run("--help"), 0) << out;
    size_t seconds = out.find("--seconds S");
    ASSERT_NE(seconds, std::string::npos) << out;
    // Cuts out the one line of this option, so text about other options cannot satisfy or upset
    // the two checks after it.
    std::string line = out.substr(seconds, out.find('\n', seconds) - seconds);
    EXPECT_EQ(line.find("=120"), std::string::npos) << line;
    EXPECT_NE(line.find("3 s after the player's outcome"), std::string::npos) << line;
    // A mistake on the command line gives status 2, apart from the 1 used for scenes, recordings
    // and shards that are refused.
    EXPECT_EQ(Run("--seeds 1-2 --jobs -1 --report " + (dir / "r").string()), 2) << out;
    std::string first = out.substr(0, out.find('\n'));
    EXPECT_EQ(first,
              "tank-race: --jobs: '-1' is not a number of races at once (0: one per core, at most 4096)");
}

TEST_F(RaceToolsTest, ATraceHoldsTheWholeLevelAndMarksDeathsWhereThePieceWasTouched) {
    // Seed 1 of the Race level: a rival drives into the water.
    fs::path trace = dir / "trace.json";
    ASSERT_EQ(
        Run("--headless --autoplay --scene Race --seed 1 --seconds 150 --trace " + trace.string() + Data()),
        0)
        << out;
    auto j = nlohmann::json::parse(engine::test::ReadWholeFile(trace));
    std::map<std::string, nlohmann::json> boxes;
    std::set<std::string> kinds;
    for (const auto& p : j["pieces"]) {
        // Keyed by name because a dead tank gives its cause by the piece's name. A later piece of
        // the same name would replace the earlier one.
        boxes[p["name"]] = p["box"];
        kinds.insert(p["kind"].get<std::string>());
    }
    // At least one piece of each of these kinds must stay in the Race level; taking the last one
    // out of the scene fails this check.
    for (const char* kind : {"mine", "water", "tornado", "bouncer", "conveyor", "speed strip", "item box"})
        EXPECT_TRUE(kinds.count(kind)) << kind;
    EXPECT_FALSE(j["ground"].empty());
    EXPECT_FALSE(j["walls"].empty());
    EXPECT_GT(j["racePath"].size(), 100u);
    EXPECT_EQ(j["start"].size(), 4u);
    ASSERT_EQ(j["finish"].size(), 4u);
    int deaths = 0;
    for (const auto& t : j["tanks"]) {
        // The cause and the place are read for dead tanks only.
        if (t["outcome"] != "dead") continue;
        ++deaths;
        std::string cause = t["cause"];
        // Asserted before the lookup, because operator[] on a map would add an empty box for an
        // unknown name.
        ASSERT_TRUE(boxes.count(cause)) << cause;
        const auto& b = boxes[cause];
        // `where` holds x and z. The box holds the two lower bounds first, then the two upper
        // ones, in the same order of axes.
        float x = t["where"][0], z = t["where"][1];
        // On the piece's own box (to the rounding of the file), not at the tank's centre beside it.
        EXPECT_GE(x, b[0].get<float>() - 0.01f) << t.dump();
        EXPECT_GE(z, b[1].get<float>() - 0.01f) << t.dump();
        EXPECT_LE(x, b[2].get<float>() + 0.01f) << t.dump();
        EXPECT_LE(z, b[3].get<float>() + 0.01f) << t.dump();
    }
    // Without a death the checks in the loop would never run. Tuning that lets every tank survive
    // seed 1 calls for another seed here.
    EXPECT_GE(deaths, 1) << j.dump();
}

TEST_F(RaceToolsTest, TwoSeedReportHasItsTableJsonAndMap) {
    fs::path report = dir / "report";
    ASSERT_EQ(Run("--seeds 3-4 --jobs 2 --scene Sprint --report " + report.string() + Data()), 0) << out;
    EXPECT_NE(out.find("seed  player"), std::string::npos) << out;
    EXPECT_NE(out.find("2/2 races"), std::string::npos) << out;
    auto j = nlohmann::json::parse(engine::test::ReadWholeFile(report / "report.json"));
    ASSERT_EQ(j["seeds"].size(), 2u);
    EXPECT_EQ(j["seeds"][0]["seed"], 3);
    EXPECT_EQ(j["seeds"][1]["seed"], 4);
    // Three rivals in each of the two races.
    EXPECT_EQ(j["rivals"], 6);
    for (const auto& row : j["seeds"]) {
        EXPECT_TRUE(row["ran"].get<bool>());
        EXPECT_TRUE(row.contains("player"));
    }
    // The progress lines come first, so the printed text from the table's heading to its end must
    // equal the file.
    EXPECT_EQ(engine::test::ReadWholeFile(report / "report.txt"), out.substr(out.find("seed  player")));
    std::string png = engine::test::ReadWholeFile(report / "map.png");
    ASSERT_GT(png.size(), 8u);
    // A PNG file starts with one non-text byte followed by these three letters.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // A range that runs backwards is refused. It names the same report folder, whose contents the
    // script below still reads, so the refused run must leave the report usable.
    EXPECT_NE(Run("--seeds 5-2 --report " + report.string() + Data()), 0);

    // The tuning document's figures come from such a report, by the command it shows.
    fs::path doc = fs::path(TANK_SOURCE_DIR) / "docs/race-tuning.md";
    EXPECT_NE(engine::test::ReadWholeFile(doc).find("    scripts/race-figures --write docs/race-tuning.md\n"),
              std::string::npos);
    // The script rewrites the document it is given, so it works on a copy and the source tree
    // stays as it is.
    fs::copy_file(doc, dir / "tuning.md");
    std::string cmd = "python3 " + std::string(TANK_SOURCE_DIR) + "/scripts/race-figures --from-report " +
                      report.string() + " --write " + (dir / "tuning.md").string() + " > " +
                      (dir / "figures.txt").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string table = engine::test::ReadWholeFile(dir / "figures.txt");
    // Taken from report.json, so the script's table is checked against the measured counts and not
    // against fixed numbers that tuning would change.
    int finished = j["playerFinished"], rivalsFinished = j["rivalsFinished"];
    EXPECT_NE(table.find("| measured (seeds 3-4) |"), std::string::npos) << table;
    EXPECT_NE(table.find("| " + std::to_string(finished) + " of 2 |"), std::string::npos) << table;
    EXPECT_NE(table.find("| " + std::to_string(rivalsFinished) + " of 6 ("), std::string::npos) << table;
    std::string written = engine::test::ReadWholeFile(dir / "tuning.md");
    // The printed table must fill the space between the two markers exactly, with nothing left of
    // the old one.
    EXPECT_NE(written.find("-->\n" + table + "<!-- figures: end -->"), std::string::npos) << written;
    // A heading outside the markers is still there: only the part between them was replaced.
    EXPECT_NE(written.find("## What changed and why"), std::string::npos);
}

}  // namespace
#endif
