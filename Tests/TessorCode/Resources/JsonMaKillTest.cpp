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
    auto save = [&](int i) { return Tessor::JsonMa::WriteFileAtomic(file.string(), texts[i % 2]); };

    auto r = engine::test::KillWhileSaving(file, save);
    EXPECT_EQ(r.intact, 50) << r.firstBad;
    EXPECT_GT(r.changed, 0) << "the child never finished a save before it was killed";
    std::error_code ec;
    fs::remove_all(dir, ec);
}
