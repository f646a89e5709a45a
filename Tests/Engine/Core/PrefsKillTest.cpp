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
    auto save = [&](int i) {
        Prefs::SetString("pad", pads[i % 2]);
        return true;
    };

    auto r = engine::test::KillWhileSaving(file, save);
    EXPECT_EQ(r.intact, 50) << r.firstBad;
    EXPECT_GT(r.changed, 0) << "the child never finished a save before it was killed";
    Prefs::Reload();
    EXPECT_TRUE(Prefs::GetString("pad") == pads[0] || Prefs::GetString("pad") == pads[1]);
    // The temporaries the killed saves left are gone after the next save.
    Prefs::SetInt("after", 1);
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    Prefs::SetFilePath({});
    std::error_code ec;
    fs::remove_all(dir, ec);
}
