// tank-race on the Fortress level: the summary's level counts, a run that
// repeats for a seed, and an offscreen picture that shows the fortress.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Engine/Math/Color.h"
#include "Engine/Render/Texture.h"
#include "Tests/Support/ReadFile.h"

#ifdef TANK_RACE_BIN

namespace fs = std::filesystem;
using namespace engine;

namespace {

class FortressRun : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fortress-run-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Runs tank-race on the Fortress level; returns its exit status, output in `out`.
    int Run(const std::string& args, const fs::path& out) {
        std::string cmd = std::string(TANK_RACE_BIN) + " --scene Fortress --data " + TANK_SOURCE_DIR +
                          "/Assets " + args + " > " + out.string() + " 2>&1";
        return std::system(cmd.c_str());
    }
    fs::path dir;
};

}  // namespace

TEST_F(FortressRun, HeadlessSummaryCountsCratesAndHitsAndRepeatsForASeed) {
    const fs::path a = dir / "a.json", b = dir / "b.json";
    const std::string args = "--headless --autoplay --seconds 45 --seed 3 --summary ";
    ASSERT_EQ(Run(args + a.string(), dir / "a.out"), 0) << engine::test::ReadWholeFile(dir / "a.out");
    ASSERT_EQ(Run(args + b.string(), dir / "b.out"), 0) << engine::test::ReadWholeFile(dir / "b.out");
    EXPECT_EQ(engine::test::ReadWholeFile(a), engine::test::ReadWholeFile(b))
        << "the same seed races the same";
    EXPECT_EQ(engine::test::ReadWholeFile(dir / "a.out"), engine::test::ReadWholeFile(dir / "b.out"));

    auto j = nlohmann::json::parse(engine::test::ReadWholeFile(a));
    // The fields of every summary stay.
    for (const char* key : {"seed", "simulatedSeconds", "frames", "player", "tanks"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["tanks"].size(), 4u);
    const auto& level = j["level"];
    EXPECT_EQ(level["crates"], 10);
    EXPECT_GT(level["cratesBroken"].get<int>(), 0);
    int hits = 0;
    for (const auto& t : j["tanks"]) {
        ASSERT_TRUE(level["hitsTaken"].contains(t["name"].get<std::string>())) << t["name"];
        hits += level["hitsTaken"][t["name"].get<std::string>()].get<int>();
    }
    EXPECT_GT(hits, 0);
}

TEST_F(FortressRun, OffscreenPictureShowsTurretsCratesAndTheLaser) {
    const fs::path png = dir / "shot.png", out = dir / "shot.out";
    ASSERT_EQ(Run("--seconds 1.5 --screenshot " + png.string(), out), 0) << engine::test::ReadWholeFile(out);
    if (engine::test::ReadWholeFile(out).find("screenshot not written") != std::string::npos)
        GTEST_SKIP() << "no offscreen GL here";
    std::unique_ptr<Texture2D> shot(Texture2D::LoadFromFile(png.string()));
    ASSERT_NE(shot, nullptr) << engine::test::ReadWholeFile(out);
    const int w = shot->width(), h = shot->height();
    // Pixels of an unlit colour (within a small tolerance) in a part of the picture.
    auto count = [&](Color32 want, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Color32 c(shot->GetPixel(x, y));
                n +=
                    std::abs(c.r - want.r) < 20 && std::abs(c.g - want.g) < 20 && std::abs(c.b - want.b) < 20;
            }
        return n;
    };
    const Color32 turret(0, 255, 255, 255), crate(255, 140, 13, 255), laser(255, 26, 230, 255);
    // The gate tower's head stands at the left edge; the far tower lobbing shells on the right.
    EXPECT_GT(count(turret, 0, 0, w / 4, h), 50);
    EXPECT_GT(count(turret, w / 2, h / 2, w, h), 5);
    // The first row of crates spans the track in front of the tanks, in the lower middle of
    // the picture (the screen's y runs up): both halves.
    EXPECT_GT(count(crate, 0, h / 3, w / 2, 2 * h / 3), 1000);
    EXPECT_GT(count(crate, w / 2, h / 3, w, 2 * h / 3), 1000);
    EXPECT_EQ(count(crate, 0, 0, w, h / 3), 0) << "nothing orange near the start line";
    // The laser crosses the track toward the mirror on the right and back (its left end is
    // behind the start screen's ranking).
    EXPECT_GT(count(laser, w / 3, h / 2, 2 * w / 3, h), 30);
    EXPECT_GT(count(laser, 2 * w / 3, h / 2, w, h), 30);
    EXPECT_EQ(count(laser, 0, 0, w, h / 2), 0);
}

#endif
