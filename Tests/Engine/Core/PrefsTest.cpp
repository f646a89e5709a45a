#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "Engine/Core/LogCapture.h"
#include "Engine/Core/Prefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A file that can't be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PrefsTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/prefs-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // The "sub" folder is deliberately not created here: the first save has to make it.
        file_ = dir_ / "sub" / "prefs.json";
        Prefs::SetFilePath(file_.string());
    }
    void TearDown() override {
        Prefs::SetFilePath({});
        std::error_code ec;
        // The error_code form reports a failure without throwing out of the teardown.
        fs::remove_all(dir_, ec);
    }
    fs::path dir_, file_;
};

}  // namespace

TEST_F(PrefsTest, ValuesRoundTripThroughTheFile) {
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_EQ(Prefs::GetInt("TessorAudio", 1), 1);
    Prefs::SetInt("TessorAudio", 0);
    Prefs::SetFloat("volume", 0.25f);
    Prefs::SetString("name", "坦克");
    ASSERT_TRUE(fs::exists(file_));  // saved at once, folder created

    Prefs::Reload();  // forget memory: values come back from the file
    EXPECT_EQ(Prefs::GetInt("TessorAudio", 1), 0);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Prefs::GetString("name"), "坦克");
    EXPECT_TRUE(Prefs::HasKey("volume"));
    // A value of another kind reads as the default (an int also reads as a float).
    EXPECT_EQ(Prefs::GetInt("name", 7), 7);
    EXPECT_EQ(Prefs::GetInt("volume", 7), 7);
    EXPECT_EQ(Prefs::GetString("TessorAudio", "d"), "d");
    EXPECT_FLOAT_EQ(Prefs::GetFloat("TessorAudio", 9.0f), 0.0f);

    Prefs::DeleteKey("volume");
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("volume"));
    EXPECT_TRUE(Prefs::HasKey("name"));
    Prefs::DeleteAll();
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("name"));
    EXPECT_EQ(nlohmann::json::parse(ReadFile(file_)), nlohmann::json::object());
    // No temporary files are left beside the settings (and the save lock's file).
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(file_.parent_path()))
        left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"prefs.json", "prefs.json.lock"}));
}

TEST_F(PrefsTest, CorruptFileWarnsOnceAndIsKeptUntilTheNextSave) {
    fs::create_directories(file_.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before Prefs
    // reads it.
    std::ofstream(file_) << "{\"TessorAudio\": 0,";  // truncated
    LogCapture capture(true);
    EXPECT_EQ(Prefs::GetInt("TessorAudio", 1), 1);
    EXPECT_FALSE(Prefs::HasKey("TessorAudio"));
    // Two lookups have met the damaged file by now, but only the first load may warn.
    EXPECT_EQ(capture.Count(LogType::Warning), 1);
    EXPECT_TRUE(capture.Contains(file_.string()));
    EXPECT_EQ(ReadFile(file_), "{\"TessorAudio\": 0,");  // reading does not touch the file
    Prefs::SetInt("TessorMusic", 0);
    EXPECT_EQ(capture.Count(LogType::Warning), 1);
    auto saved = nlohmann::json::parse(ReadFile(file_));
    // The new file holds just the new key; nothing is salvaged from the damaged text.
    EXPECT_EQ(saved, (nlohmann::json{{"TessorMusic", 0}}));
    // The unreadable settings were kept aside, not lost.
    EXPECT_EQ(ReadFile(file_.string() + ".bad"), "{\"TessorAudio\": 0,");
    EXPECT_TRUE(capture.Contains(file_.string() + ".bad"));
}

// Every save holds the store's lock while its temporary exists, so the next save
// removes every temporary of the store's own name, however young.
TEST_F(PrefsTest, NextSaveRemovesEveryTemporaryOfInterruptedSaves) {
    fs::create_directories(file_.parent_path());
    const fs::path folder = file_.parent_path();
    auto make = [&](const std::string& name, std::chrono::minutes age) {
        std::ofstream(folder / name) << "{\"pad\": \"xx";
        fs::last_write_time(folder / name, fs::file_time_type::clock::now() - age);
    };
    make("prefs.json.tmp-a1B2c3", std::chrono::minutes(90));  // interrupted saves
    make("prefs.json.tmp-Zz9Yy8", std::chrono::minutes(2));
    make("prefs.json.tmp-young1", std::chrono::minutes(0));
    make("prefs.json.backup", std::chrono::minutes(90));  // the player's own files stay
    make("other.json.tmp-a1B2c3", std::chrono::minutes(90));
    make("prefs.json.tmp-toolong1", std::chrono::minutes(90));
    Prefs::SetInt("TessorAudio", 0);
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(folder)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"prefs.json", "prefs.json.lock", "prefs.json.backup",
                                           "other.json.tmp-a1B2c3", "prefs.json.tmp-toolong1"}));
}

// Settings nest no deeper than the scene files' limit: a deeper file counts as
// corrupt (kept aside) and saving stays flat (20,000 levels once took 2.65 GB).
TEST_F(PrefsTest, DeeplyNestedSettingsCountAsCorruptAndSavingStaysFlat) {
    fs::create_directories(file_.parent_path());
    const std::string deep = "{\"k\": " + std::string(20000, '[') + std::string(20000, ']') + "}";
    std::ofstream(file_) << deep;
    LogCapture capture(true);
    EXPECT_EQ(Prefs::GetInt("k", 7), 7);
    EXPECT_TRUE(capture.Contains("is not a JSON object"));
    EXPECT_EQ(ReadFile(file_.string() + ".bad"), deep);
    // Exactly at the limit it loads and saves one member a line.
    const std::string atLimit = "{\"k\": " + std::string(511, '[') + std::string(511, ']') + "}";
    std::ofstream(file_, std::ios::trunc) << atLimit;
    Prefs::Reload();
    Prefs::SetInt("n", 3);
    EXPECT_EQ(ReadFile(file_),
              "{\n  \"k\": " + std::string(511, '[') + std::string(511, ']') + ",\n  \"n\": 3\n}\n");
}

TEST_F(PrefsTest, NonObjectJsonCountsAsCorrupt) {
    fs::create_directories(file_.parent_path());
    // This is valid JSON, but settings need an object at the top level, so it gets the same
    // warning as broken text.
    std::ofstream(file_) << "[1, 2]";
    LogCapture capture(true);
    EXPECT_FALSE(Prefs::HasKey("0"));
    EXPECT_EQ(capture.Count(LogType::Warning), 1);
}

TEST_F(PrefsTest, FailedSaveWarnsAndKeepsTheValueForThisRun) {
    // No folder can be created under /proc, so the save fails whatever rights the test runs with.
    Prefs::SetFilePath("/proc/no-such-dir/prefs.json");
    LogCapture capture(true);
    Prefs::SetInt("k", 3);
    EXPECT_EQ(capture.Count(LogType::Warning), 1);
    // The value comes from memory, as it never reached a file.
    EXPECT_EQ(Prefs::GetInt("k"), 3);
    EXPECT_FALSE(Prefs::Save());
}

// A name cut in the middle of a character is not valid UTF-8: it must not
// stop this or any later setting from being saved.
TEST_F(PrefsTest, InvalidUtf8StringDoesNotBreakSaving) {
    // Each of the two characters takes three bytes in UTF-8, so four bytes are the first character
    // plus a lone lead byte of the second. By default the JSON library throws when it writes such
    // a string.
    std::string cut = std::string("坦克").substr(0, 4);
    EXPECT_NO_THROW(Prefs::SetString("name", cut));
    EXPECT_NO_THROW(Prefs::SetInt("TessorAudio", 0));
    EXPECT_TRUE(Prefs::Save());
    auto saved = nlohmann::json::parse(ReadFile(file_));
    EXPECT_EQ(saved["TessorAudio"], 0);
    ASSERT_TRUE(saved["name"].is_string());
    // Compares the start only; what stands in for the cut byte is left open.
    EXPECT_EQ(saved["name"].get<std::string>().rfind("坦", 0), 0u);  // the whole characters are kept
}

TEST_F(PrefsTest, FileComesFromEnvironmentOrConfigFolder) {
    // Drops the fixture's explicit path, so that the path is worked out from the environment.
    Prefs::SetFilePath({});
    const char* oldPrefs = std::getenv("TANK_PREFS_FILE");
    // Copied, because the pointer from getenv may no longer be valid once the variable is changed.
    std::string keepPrefs = oldPrefs ? oldPrefs : "";
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    std::string keepXdg = oldXdg ? oldXdg : "";

    setenv("TANK_PREFS_FILE", (dir_ / "env.json").c_str(), 1);
    EXPECT_EQ(Prefs::filePath(), (dir_ / "env.json").string());
    unsetenv("TANK_PREFS_FILE");
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    EXPECT_EQ(Prefs::filePath(), (dir_ / "tank-race" / "prefs.json").string());
    unsetenv("XDG_CONFIG_HOME");
    // With neither variable set the path lies under the home folder, which differs between
    // machines, so only its tail is checked.
    EXPECT_NE(Prefs::filePath().find("/.config/tank-race/prefs.json"), std::string::npos);

    // A variable that was not set before needs no work, since it has been unset above.
    if (oldPrefs) setenv("TANK_PREFS_FILE", keepPrefs.c_str(), 1);
    if (oldXdg) setenv("XDG_CONFIG_HOME", keepXdg.c_str(), 1);
}

// A process killed at any moment while saving leaves a file that parses and holds
// either the old or the new value.
TEST_F(PrefsTest, KillDuringWritesNeverLeavesATruncatedFile) {
    const std::string pad(256 * 1024, 'x');  // long writes: the kill likely lands mid-write
    int last = -1;
    for (int round = 0; round < 5; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            // The forked child inherits the parent's memory, which knows nothing of the saves made
            // by earlier children, so it starts from the file.
            Prefs::Reload();
            for (int i = last + 1;; ++i) {
                Prefs::SetString("pad", pad);
                Prefs::SetInt("counter", i);
                // Reports a number only after its save has returned, so every number the parent
                // reads must already be in the file. _exit leaves without running the exit
                // handlers copied from the parent.
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        // With the parent's copy of the write end closed, a child that dies early makes read
        // return 0 instead of blocking for ever.
        close(fds[1]);
        int reported = -1, value = 0;
        // Waits for 3 reports in the first round and 7 in the last, so the kills come after
        // different amounts of work.
        for (int n = 0; n < 3 + round; ++n) {
            ASSERT_EQ(read(fds[0], &value, sizeof value), static_cast<ssize_t>(sizeof value));
            reported = value;
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status));

        // With exceptions turned off, a broken file yields a discarded value that can be reported
        // together with its round.
        auto saved = nlohmann::json::parse(ReadFile(file_), nullptr, false);
        ASSERT_FALSE(saved.is_discarded()) << "round " << round;
        ASSERT_TRUE(saved["counter"].is_number_integer());
        int counter = saved["counter"].get<int>();
        // The child may have saved again after its last report was read. After reports 0, 1 and 2
        // the file may hold 2 or more, but never less.
        EXPECT_GE(counter, reported);
        EXPECT_EQ(saved["pad"].get<std::string>().size(), pad.size());
        last = counter;
    }
    // The parent has not seen the children's saves in memory, so it must reload first.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("counter", -1), last);
}
