/*
 * Checks how a version list is built from a folder of bundle files, written, and read back. Each
 * test gets a fresh folder with three small files, and the static paths of ABPath and ABVersion
 * are pointed at it before anything is built. BuildVersion then writes one line per file with
 * path, digest and a number, which the tests compare after decoding the file themselves. Further
 * tests feed hand-made bytes to the reader and make writes fail on purpose.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TessorCodeTool/Version/ABPath.h"
#include "TessorCodeTool/Version/ABVersion.h"
#include "Tests/Support/EngineTest.h"

namespace Tessor::test {

namespace fs = std::filesystem;

// Published MD5 test vectors (RFC 1321 and the usual pangram).
const std::string kMd5Empty = "d41d8cd98f00b204e9800998ecf8427e";
const std::string kMd5Abc = "900150983cd24fb0d6963f7d28e17f72";
const std::string kMd5Fox = "9e107d9d372bb6826bd81d3542a419d6";
const std::string kFox = "The quick brown fox jumps over the lazy dog";

class ABVersionTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        folder = fs::temp_directory_path() / ("tessor-abv-" + std::to_string(getpid())) / "StandaloneWindows";
        fs::remove_all(folder.parent_path());
        fs::create_directories(folder / "sub");
        ABPath::windowsPath = folder.string() + "/";
        // BuildVersion takes no path and works from these static members, so they must be set
        // before a test calls it. The slash added to windowsPath is needed because the file name
        // is simply appended.
        ABVersion::versionFilePath = ABPath::windowsPath + "Version.txt";
        Write("ui", "abc");
        Write("ui.manifest", "");
        Write("sub/fx", kFox);
    }
    void TearDown() override {
        EngineTest::TearDown();
        // With an error code, remove_all reports a failure instead of throwing, so a cleanup
        // problem does not fail a test.
        std::error_code ec;
        fs::remove_all(folder.parent_path(), ec);
    }
    void Write(const std::string& rel, const std::string& content) {
        std::ofstream(folder / rel, std::ios::binary) << content;
    }
    // Binary mode keeps the byte-order mark and line ends as they are on disk, which the checks
    // depend on.
    static std::string Bytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The version file's lines, checking the UTF-16LE byte-order mark and decoding ASCII units.
    std::vector<std::string> Lines() {
        std::string b = Bytes(ABVersion::versionFilePath);
        EXPECT_GE(b.size(), 2u);
        EXPECT_EQ(static_cast<unsigned char>(b[0]), 0xFF);
        EXPECT_EQ(static_cast<unsigned char>(b[1]), 0xFE);
        EXPECT_EQ(b.size() % 2, 0u);
        std::string text;
        // Starts after the two mark bytes and keeps the low byte of each unit: 75 00 69 00 becomes
        // "ui". This works for ASCII only, so a high byte other than zero fails the test.
        for (size_t i = 2; i + 1 < b.size(); i += 2) {
            EXPECT_EQ(b[i + 1], '\0');
            text.push_back(b[i]);
        }
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        // std::getline returns a last line with or without its line feed, so a missing one has to
        // be checked here.
        EXPECT_TRUE(text.empty() || text.back() == '\n');
        return lines;
    }
    fs::path folder;
};

TEST_F(ABVersionTest, FullRunListsEveryFileWithDigestAndSize) {
    // No value means a full run over the folder, subfolders included. The files hold 43, 3 and 0
    // bytes, yet all three lines end in 2048, so that number does not follow the length.
    ABVersion::BuildVersion(std::nullopt);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"sub/fx:" + kMd5Fox + ":2048", "ui:" + kMd5Abc + ":2048",
                                                 "ui.manifest:" + kMd5Empty + ":2048"}));
    // A second full run lists the previous version file too.
    ABVersion::BuildVersion(std::nullopt);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    // Upper case sorts before lower case, which puts "Version.txt" ahead of "sub/fx". Only the
    // start and end of the line are compared, as the digest depends on what the first run wrote.
    EXPECT_EQ(lines[0].rfind("Version.txt:", 0), 0u);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 5), ":2048");
}

TEST_F(ABVersionTest, PartialRunReplacesOnlyTheNamedBundleLines) {
    Write("hud", "x");
    ABVersion::BuildVersion(std::nullopt);
    auto before = Lines();
    ASSERT_EQ(before.size(), 4u);

    Write("ui", kFox);
    Write("ui.manifest", "abc");
    Write("hud", "changed but not named");
    // "UI" finds "ui", so case is ignored, and the bundle's manifest line is renewed with it. The
    // unknown name adds nothing: the list stays at four lines.
    ABVersion::BuildVersion(std::vector<std::string>{"UI", "nosuchbundle"});
    auto after = Lines();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], before[0]);  // hud: unchanged though its file changed
    EXPECT_EQ(after[1], before[1]);  // sub/fx
    EXPECT_EQ(after[2], "ui:" + kMd5Fox + ":2048");
    EXPECT_EQ(after[3], "ui.manifest:" + kMd5Abc + ":2048");
}

TEST_F(ABVersionTest, PartialRunWithoutVersionFileWritesNamedLinesOnly) {
    // With no earlier list to carry lines over from, sub/fx is left out although it is on disk.
    ABVersion::BuildVersion(std::vector<std::string>{"ui"});
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"ui:" + kMd5Abc + ":2048", "ui.manifest:" + kMd5Empty + ":2048"}));
}

TEST_F(ABVersionTest, Md5OfUnreadableFileIsEmptyWithSizeZero) {
    // Starting at -1 shows that the 0 below was set by the failing call and was not there before.
    int size = -1;
    EXPECT_EQ(ABVersion::BuildFileMd5((folder / "absent").string(), size), "");
    EXPECT_EQ(size, 0);
    EXPECT_EQ(log->Count(engine::LogType::Error), 1);
    EXPECT_EQ(ABVersion::BuildFileMd5((folder / "ui").string(), size), kMd5Abc);
    EXPECT_EQ(size, 2048);
}

TEST_F(ABVersionTest, ReadVersionDetectsTheByteOrderMark) {
    // Covers a mark that must not stay in the first line, both kinds of line end, and an entry
    // with an empty digest, which is still kept as a line.
    std::string utf8 = "\xEF\xBB\xBFui:abc:2048\r\nhud::0\n";
    std::ofstream(folder / "v8.txt", std::ios::binary) << utf8;
    ABVersion::ReadVersionTXT((folder / "v8.txt").string());
    EXPECT_EQ(ABVersion::lines(), (std::vector<std::string>{"ui:abc:2048", "hud::0"}));
    // Text outside ASCII needs both bytes of a UTF-16 unit, so this round trip would fail if
    // either side dropped the high byte.
    ASSERT_TRUE(ABVersion::WriteTXT((folder / "v16.txt").string(), "坦克:1\n"));
    ABVersion::ReadVersionTXT((folder / "v16.txt").string());
    EXPECT_EQ(ABVersion::lines(), std::vector<std::string>{"坦克:1"});
    ABVersion::ReadVersionTXT((folder / "none" / "v.txt").string());  // makes the folder, no lines
    EXPECT_TRUE(ABVersion::lines().empty());
    EXPECT_TRUE(fs::is_directory(folder / "none"));
}

TEST_F(ABVersionTest, Utf16IsDecodedWithChecks) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string line;
    };
    const std::string bom = "\xFF\xFE";
    // The byte counts are required: these strings contain zero bytes, and without a count the text
    // would end at the first one. EF BF BD is the UTF-8 replacement character, expected wherever a
    // unit is cut or half of a pair stands alone. In the cases with a lone half before "b", the
    // "b" must survive, so a bad unit may not swallow the next.
    const Case cases[] = {
        {"pair", bom + std::string("a\0\x3D\xD8\x00\xDE", 6), "a\xF0\x9F\x98\x80"},
        {"lone lead at the end", bom + std::string("a\0\x3D\xD8", 4), "a\xEF\xBF\xBD"},
        {"lone lead before text",
         bom + std::string("\x3D\xD8"
                           "b\0",
                           4),
         "\xEF\xBF\xBD"
         "b"},
        {"lone trail",
         bom + std::string("\x00\xDE"
                           "b\0",
                           4),
         "\xEF\xBF\xBD"
         "b"},
        {"cut mid-unit", bom + std::string("a\0b", 3), "a\xEF\xBF\xBD"},
        {"big-endian", std::string("\xFE\xFF\x57\x66", 4), "\xE5\x9D\xA6"},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the read. Opening it also empties the file left by the previous case.
        std::ofstream(folder / "v.txt", std::ios::binary) << c.bytes;
        ABVersion::ReadVersionTXT((folder / "v.txt").string());
        EXPECT_EQ(ABVersion::lines(), std::vector<std::string>{c.line}) << c.what;
    }
}

TEST_F(ABVersionTest, LeftoverTemporaryFileIsNoBundle) {
    // This is the name WriteTXT uses while writing, as the last test shows. A file left there by
    // an interrupted write must not be listed as content.
    Write("Version.txt.tmp", "half a write");
    ABVersion::BuildVersion(std::nullopt);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"sub/fx:" + kMd5Fox + ":2048", "ui:" + kMd5Abc + ":2048",
                                                 "ui.manifest:" + kMd5Empty + ":2048"}));
}

TEST_F(ABVersionTest, FolderThatCannotBeWrittenGivesClearErrorAndKeepsOldFile) {
    // A regular file stands where a folder is needed, so creating the path fails even for a user
    // whom permission bits would not stop.
    std::ofstream(folder / "blocker") << "file";
    ABVersion::versionFilePath = (folder / "blocker" / "Version.txt").string();
    ABVersion::BuildVersion(std::nullopt);
    EXPECT_TRUE(log->Contains("ABVersion: cannot", engine::LogType::Error));

    // A write that fails leaves the previous version file whole.
    ABVersion::versionFilePath = ABPath::windowsPath + "Version.txt";
    // A good run first, so there is a complete file whose bytes can be compared after the failed
    // write.
    ABVersion::BuildVersion(std::nullopt);
    std::string before = Bytes(ABVersion::versionFilePath);
    fs::create_directory(ABVersion::versionFilePath + ".tmp");  // the temporary cannot be made
    // The earlier failure logged a message with a similar start, so the log is emptied to make
    // sure the match below comes from this write.
    log->Clear();
    EXPECT_FALSE(ABVersion::WriteTXT(ABVersion::versionFilePath, "new\n"));
    EXPECT_TRUE(log->Contains("ABVersion: cannot write", engine::LogType::Error));
    EXPECT_EQ(Bytes(ABVersion::versionFilePath), before);
}

}  // namespace Tessor::test
