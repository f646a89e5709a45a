// The browser page's query string, and the watch that tells the page when the
// settings folder needs storing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Apps/tank-race/FolderWatch.h"
#include "Apps/tank-race/PageOptions.h"

namespace {

namespace fs = std::filesystem;

// Checks the two helpers of the browser build: ParsePageQuery, which turns a query string into
// options, and FolderWatch, which reports changes under a folder. The parser tests cover defaults,
// accepted values and refusals, where a bad value adds one line to problems and parsing goes on.
// The watch tests work on a real temporary folder. Changed() compares with what the previous call
// saw, or the constructor for the first one, so each call uses up the change it reports and the
// order of calls matters.
TEST(PageOptionsTest, ReadsEachParameterAndKeepsTheDefaultsOfTheRest) {
    PageOptions none = ParsePageQuery("");
    EXPECT_EQ(none.scene, "Levels");
    EXPECT_FALSE(none.sceneGiven);
    EXPECT_EQ(none.seed, 1u);
    EXPECT_FALSE(none.autoplay);
    EXPECT_FALSE(none.bench);
    EXPECT_TRUE(none.problems.empty());

    PageOptions o =
        ParsePageQuery("?scene=Race&seed=4294967295&autoplay&verbose=1&debug-draw=off&seconds=12.5");
    EXPECT_EQ(o.seconds, 12.5);
    EXPECT_EQ(o.scene, "Race");
    EXPECT_TRUE(o.sceneGiven);
    // The largest seed accepted, 2^32 - 1. The refusal table below holds the next number,
    // 4294967296.
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_TRUE(o.seedGiven);
    EXPECT_TRUE(o.autoplay);
    EXPECT_TRUE(o.verbose);
    EXPECT_FALSE(o.debugDraw);
    EXPECT_TRUE(o.problems.empty());
    // Without the '?', with empty parts and percent-escapes.
    PageOptions e = ParsePageQuery("&&sc%65ne=Fortress_2&seed=0&");
    // %65 is 'e', so names of parameters are unescaped as well as values. The empty parts between
    // the '&' signs are no problems.
    EXPECT_EQ(e.scene, "Fortress_2");
    EXPECT_EQ(e.seed, 0u);
    EXPECT_TRUE(e.problems.empty());
}

TEST(PageOptionsTest, TheBenchmarkRacesWithThePilotUnlessAnotherSceneIsNamed) {
    PageOptions b = ParsePageQuery("?bench&frames=300");
    EXPECT_TRUE(b.bench);
    // The bare bench switch also turns the pilot on and moves the default scene from Levels to
    // Race.
    EXPECT_TRUE(b.autoplay);
    EXPECT_EQ(b.scene, "Race");
    EXPECT_EQ(b.benchFrames, 300);
    EXPECT_EQ(ParsePageQuery("?scene=Fortress&bench").scene, "Fortress");
}

// Each refused value keeps its default and says what was wrong; the others still count.
TEST(PageOptionsTest, RefusesBadValuesOneLineEach) {
    // A query with one fault, and a part of the one problem line it must cause.
    struct Case {
        const char* query;
        const char* said;
    } cases[] = {
        {"?scene=../prefs", "is not a scene name"},
        {"?scene=%2Fetc%2Fpasswd", "is not a scene name"},
        {"?scene=", "is not a scene name"},
        {"?scene=Race%00x", "is not a scene name"},
        {"?seed=4294967296", "is not a seed"},
        {"?seed=-1", "is not a seed"},
        {"?seed=1e3", "is not a seed"},
        {"?seed=", "is not a seed"},
        {"?frames=0", "is not a number of frames"},
        {"?seconds=0", "is not a number of seconds"},
        {"?seconds=1e3", "is not a number of seconds"},
        {"?seconds=-1", "is not a number of seconds"},
        {"?seconds=1.2.3", "is not a number of seconds"},
        {"?seconds=.", "is not a number of seconds"},
        {"?autoplay=maybe", "is not on or off"},
        {"?sped=3", "unknown parameter 'sped'"},
        {"?scene=Ra%4", "a broken %-escape"},
        {"?scene=Ra%zzce", "a broken %-escape"},
    };
    for (const Case& c : cases) {
        // The good seed at the end shows that parsing continues after a refusal. For "?seed=-1"
        // the string becomes "?seed=-1&seed=7": one problem, and the later value 7 still counts.
        PageOptions o = ParsePageQuery(std::string(c.query) + "&seed=7");
        ASSERT_EQ(o.problems.size(), 1u) << c.query;
        EXPECT_NE(o.problems[0].find(c.said), std::string::npos) << c.query << ": " << o.problems[0];
        EXPECT_EQ(o.scene, "Levels") << c.query;
        EXPECT_EQ(o.seed, 7u) << c.query;
        EXPECT_FALSE(o.autoplay) << c.query;
        EXPECT_EQ(o.benchFrames, 600) << c.query;
        EXPECT_EQ(o.seconds, 0.0) << c.query;
    }
}

class FolderWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folder.
        // Leftovers under the same id are removed first, since the watch must start with an empty
        // folder.
        dir = fs::temp_directory_path() / ("tank-folder-watch-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next Changed(). The parent folder must exist already.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    fs::path dir;
};

TEST_F(FolderWatchTest, SeesEveryWriteRenameAndRemovalOnce) {
    FolderWatch watch(dir.string());
    EXPECT_FALSE(watch.Changed());  // empty, as before
    Write("prefs.json", "{\"a\":1}");
    EXPECT_TRUE(watch.Changed());
    EXPECT_FALSE(watch.Changed());
    // A save as the settings make it: a temporary of the same size renamed over
    // the file, at once (the same modification time is likely).
    Write("prefs.json.tmp-1", "{\"a\":2}");
    // Uses up the change made by the temporary file itself, so that the next call answers for the
    // rename alone.
    EXPECT_TRUE(watch.Changed());
    fs::rename(dir / "prefs.json.tmp-1", dir / "prefs.json");
    // Both texts are 7 bytes long, so size and time may not tell the new prefs.json from the old
    // one. The rename must be seen all the same.
    EXPECT_TRUE(watch.Changed());
    EXPECT_FALSE(watch.Changed());
    // In a folder below, and removed.
    fs::create_directories(dir / "bundles");
    Write("bundles/one.json", "x");
    // The new folder and the file in it were made since the last call and count as one change
    // together.
    EXPECT_TRUE(watch.Changed());
    fs::remove(dir / "bundles/one.json");
    EXPECT_TRUE(watch.Changed());
    EXPECT_FALSE(watch.Changed());
}

TEST_F(FolderWatchTest, AFolderThatIsNotThereIsNoChange) {
    // The watch is built before its folder exists. A missing folder is a valid starting state, and
    // its later appearance with a file in it is a change.
    FolderWatch watch((dir / "missing").string());
    EXPECT_FALSE(watch.Changed());
    fs::create_directories(dir / "missing");
    Write("missing/a", "1");
    EXPECT_TRUE(watch.Changed());
}

}  // namespace
