#include <gtest/gtest.h>
#include <stdlib.h>

#include "TessorCode/Resources/JsonMa.h"
#include "Tests/Support/KillMidWrite.h"

namespace fs = std::filesystem;

// Fifty kills at random moments while a record file is replaced: the file always
// holds one complete record.
TEST(JsonMaKillTest, KilledWhileSavingLeavesOneWholeFile) {
    char tmpl[] = "/tmp/jsonma-kill-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl, file = dir / "Record.json";
    const std::string texts[2] = {"{\"pad\":\"" + std::string(300 * 1024, 'a') + "\"}",
                                  "{\"pad\":\"" + std::string(200 * 1024, 'b') + "\"}"};
    auto save = [&](int i) { Tessor::JsonMa::WriteFileAtomic(file.string(), texts[i % 2]); };
    std::vector<std::string> contents;
    for (int i : {1, 0}) {
        ASSERT_TRUE(Tessor::JsonMa::WriteFileAtomic(file.string(), texts[i]));
        contents.push_back(test::ReadWholeFile(file));
    }
    auto start = std::chrono::steady_clock::now();
    save(1);
    auto oneSave =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

    auto r = test::KillMidWrite(file, save, contents, 50, 4 * oneSave + std::chrono::microseconds(500));
    EXPECT_EQ(r.intact, 50) << r.firstBad;
    EXPECT_GT(r.changed, 0) << "the child never finished a save before it was killed";
    std::error_code ec;
    fs::remove_all(dir, ec);
}
