/*
 * Exercises saving and loading one reflected record as a JSON file, in a temporary folder that
 * belongs to the test process. SetUp points TANK_PERSISTENT_DIR at that folder before a test calls
 * JsonMa, so its reads and writes land where the tests inspect raw bytes. The cases cover a
 * missing file, a round trip, damaged text and a folder that cannot be made; failures must yield a
 * default record or a log line, not an exception.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Engine/Core/Application.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Resources/JsonMa.h"
#include "Tests/Support/EngineTest.h"

namespace Tessor::test {

struct SaveRecord {
    int score = 0;
    std::string player = "nobody";
    std::vector<int> levels;
};

}  // namespace Tessor::test

// The text name is what the reflection system knows the type by. The round-trip test expects the
// keys in the order of these Field calls: score, player, levels.
RTTR_REGISTRATION {
    using namespace engine::reflect;
    using Tessor::test::SaveRecord;
    Class<SaveRecord>("Tests.SaveRecord")
        .Constructible()
        .Field("score", &SaveRecord::score)
        .Field("player", &SaveRecord::player)
        .Field("levels", &SaveRecord::levels);
}

namespace Tessor::test {

namespace fs = std::filesystem;

class JsonMaTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("tessor-json-" + std::to_string(getpid()));
        // Leftovers are removed but the folder is not created, so a save has to create it and a
        // load has to cope without it.
        fs::remove_all(dir);
        setenv("TANK_PERSISTENT_DIR", dir.c_str(), 1);
        file = dir / "SaveRecord.json";
    }
    void TearDown() override {
        EngineTest::TearDown();
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // TearDown.
        fs::remove_all(dir, ec);
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir;
    fs::path file;
};

TEST_F(JsonMaTest, NoFileGivesFreshRecordAndWritesNothing) {
    SaveRecord r = JsonMa::GetObject<SaveRecord>();
    EXPECT_EQ(r.score, 0);
    EXPECT_EQ(r.player, "nobody");
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(JsonMaTest, SaveThenGetRoundTripsThroughBomFile) {
    SaveRecord r;
    r.score = 42;
    r.player = "坦克";
    r.levels = {1, 2, 3};
    EXPECT_EQ(JsonMa::SaveObject(r).score, 42);
    std::string bytes = Read(file);
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes.substr(3), JsonMa::ToJson(r));
    EXPECT_EQ(bytes.substr(3), R"({"score":42,"player":"坦克","levels":[1,2,3]})");
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));

    SaveRecord back = JsonMa::GetObject<SaveRecord>();
    EXPECT_EQ(back.score, 42);
    EXPECT_EQ(back.player, "坦克");
    EXPECT_EQ(back.levels, (std::vector<int>{1, 2, 3}));

    r.score = 7;  // replacing keeps one whole file
    JsonMa::SaveObject(r);
    EXPECT_EQ(JsonMa::GetObject<SaveRecord>().score, 7);
}

TEST_F(JsonMaTest, CorruptFileIsReportedAndKept) {
    fs::create_directories(dir);
    // Cut off inside the player string, after a complete score of 5. The later check for score 0
    // shows that the half-read value does not leak into the result.
    const std::string corrupt = "\xEF\xBB\xBF{\"score\": 5, \"player\": \"tru";
    std::ofstream(file, std::ios::binary) << corrupt;

    SaveRecord r = JsonMa::GetObject<SaveRecord>();
    EXPECT_EQ(r.score, 0);
    EXPECT_TRUE(log->Contains("corrupt JSON file " + file.string(), engine::LogType::Error));
    EXPECT_EQ(Read(file), corrupt);
    EXPECT_EQ(Read(file.string() + ".bad"), corrupt);

    // JsonToObject with bad text: an error line and a default record.
    log->Clear();
    EXPECT_EQ(JsonMa::JsonToObject<SaveRecord>("[1, 2").score, 0);
    EXPECT_EQ(log->Count(engine::LogType::Error), 1);
}

TEST_F(JsonMaTest, UnwritableFolderLogsAndKeepsGoing) {
    fs::create_directories(dir);
    std::ofstream(dir / "blocker") << "a file, not a folder";
    // No folder can exist below a regular file, so the write fails whatever rights the user
    // running the tests has.
    setenv("TANK_PERSISTENT_DIR", (dir / "blocker").c_str(), 1);
    SaveRecord r;
    r.score = 3;
    EXPECT_EQ(JsonMa::SaveObject(r).score, 3);
    EXPECT_TRUE(log->Contains("JsonMa: cannot write", engine::LogType::Error));
    EXPECT_EQ(Read(dir / "blocker"), "a file, not a folder");
}

}  // namespace Tessor::test

namespace Tessor::test {

// A record file nests no deeper than a scene file: 200,000 levels under a field
// once overflowed the stack of the reader; now it is a corrupt file, kept aside.
TEST_F(JsonMaTest, DeeplyNestedRecordFileIsCorruptNotACrash) {
    fs::create_directories(dir);
    const std::string deep =
        R"({"score": 5, "levels": )" + std::string(200000, '[') + std::string(200000, ']') + "}";
    std::ofstream(file, std::ios::binary) << deep;
    SaveRecord r = JsonMa::GetObject<SaveRecord>();
    EXPECT_EQ(r.score, 0);
    EXPECT_EQ(log->Count(engine::LogType::Error), 1);
    // The text before the first bracket is 23 characters and the outer object is level 1. The
    // 512th bracket therefore opens level 513, at column 23 + 512 = 535.
    EXPECT_TRUE(log->Contains("nesting deeper than 512 levels at line 1, column 535"));
    EXPECT_EQ(Read(file.string() + ".bad"), deep);
}

}  // namespace Tessor::test
