#include <gtest/gtest.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include "Engine/Core/Prefs.h"
#include "Tests/Support/KillMidWrite.h"

using namespace engine;
namespace fs = std::filesystem;

// Fifty kills at random moments while the settings are saved: the file always
// holds one complete save.
TEST(PrefsKillTest, KilledWhileSavingLeavesOneWholeFile) {
    char tmpl[] = "/tmp/prefs-kill-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl, file = dir / "prefs.json";
    Prefs::SetFilePath(file.string());
    const std::string pads[2] = {std::string(300 * 1024, 'a'), std::string(200 * 1024, 'b')};
    auto save = [&](int i) { Prefs::SetString("pad", pads[i % 2]); };
    std::vector<std::string> contents;
    for (int i : {1, 0}) {
        save(i);
        contents.push_back(test::ReadWholeFile(file));
    }
    auto start = std::chrono::steady_clock::now();
    save(1);
    auto oneSave =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

    auto r = test::KillMidWrite(file, save, contents, 50, 4 * oneSave + std::chrono::microseconds(500));
    EXPECT_EQ(r.intact, 50) << r.firstBad;
    EXPECT_GT(r.changed, 0) << "the child never finished a save before it was killed";
    Prefs::Reload();
    EXPECT_TRUE(Prefs::GetString("pad") == pads[0] || Prefs::GetString("pad") == pads[1]);
    Prefs::SetFilePath({});
    std::error_code ec;
    fs::remove_all(dir, ec);
}
