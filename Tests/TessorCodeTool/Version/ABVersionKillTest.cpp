/*
 * Repeatedly kills a process that is replacing a version file and checks that the file is intact
 * after each kill. Saves alternate between two lists, so a finished write shows as a change.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "TessorCodeTool/Version/ABVersion.h"
#include "Tests/Support/KillMidWrite.h"

namespace fs = std::filesystem;

// Fifty kills at random moments while the version file is replaced: the file
// always holds one complete version list.
TEST(ABVersionKillTest, KilledWhileWritingLeavesOneWholeFile) {
    char tmpl[] = "/tmp/abversion-kill-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl, file = dir / "Version.txt";
    std::string lists[2];
    // The lists have 6000 and 3000 lines with different text, so a cut or mixed file matches
    // neither.
    for (int i = 0; i < 6000; ++i) {
        lists[0] += "bundles/a" + std::to_string(i) + ".ab:0123456789abcdef0123456789abcdef:2048\n";
        if (i % 2 == 0)
            lists[1] += "bundles/b" + std::to_string(i) + ".ab:fedcba9876543210fedcba9876543210:4096\n";
    }
    auto save = [&](int i) { return Tessor::ABVersion::WriteTXT(file.string(), lists[i % 2]); };

    auto r = engine::test::KillWhileSaving(file, save);
    EXPECT_EQ(r.intact, 50) << r.firstBad;
    EXPECT_GT(r.changed, 0) << "the child never finished a write before it was killed";
    std::error_code ec;
    fs::remove_all(dir, ec);
}
