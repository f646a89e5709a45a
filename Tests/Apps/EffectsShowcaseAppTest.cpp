/*
 * Runs the built game as a separate process on the showcase scene, then judges it by its exit
 * status, its screenshot and its captured output. Both files go to a temporary folder that is
 * removed at the end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Render/Texture.h"

namespace {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The showcase renders through the game's own executable: its pooled effects
// show up in the picture in their template colours.
TEST(EffectsShowcaseApp, ScreenshotShowsTheEffects) {
    // The process id keeps test processes running at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("effects-showcase-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto png = dir / "shot.png";
    const auto out = dir / "run.out";
    std::string cmd = std::string(TANK_RACE_BIN) + " --scene EffectsShowcase --seconds 2.5 --data " +
                      TANK_SOURCE_DIR + "/Assets --screenshot " + png.string() + " > " + out.string() +
                      " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto bytes = ReadBytes(png);
    ASSERT_FALSE(bytes.empty());
    auto tex = std::make_unique<engine::Texture2D>(0, 0);
    ASSERT_TRUE(tex->LoadImage(bytes));
    struct Hue {
        const char* what;
        bool (*match)(const engine::Color&);
        int pixels = 0;
    };
    // The three colour ranges do not overlap, so a pixel counts for one effect at most.
    Hue hues[] = {
        {"burst particles (magenta)",
         [](const engine::Color& c) { return c.r > 0.8f && c.g < 0.45f && c.b > 0.6f; }},
        {"burst glow sprite (orange)",
         [](const engine::Color& c) { return c.r > 0.85f && c.g > 0.35f && c.g < 0.7f && c.b < 0.3f; }},
        {"bolts (cyan)", [](const engine::Color& c) { return c.r < 0.45f && c.g > 0.75f && c.b > 0.75f; }},
    };
    // Samples every second pixel both ways, a quarter of the picture; more than 50 samples means
    // roughly 200 pixels of that colour.
    for (int y = 0; y < tex->height(); y += 2)
        for (int x = 0; x < tex->width(); x += 2) {
            engine::Color c = tex->GetPixel(x, y);
            for (Hue& h : hues)
                if (h.match(c)) ++h.pixels;
        }
    for (const Hue& h : hues) EXPECT_GT(h.pixels, 50) << h.what;
    // The temporary stream lives until the string is fully built, which is as long as the
    // iterators need it.
    std::string log((std::istreambuf_iterator<char>(*std::make_unique<std::ifstream>(out))),
                    std::istreambuf_iterator<char>());
    // A run can exit with 0 and still have logged trouble, so the output is searched too.
    EXPECT_EQ(log.find("unknown component type"), std::string::npos) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    std::filesystem::remove_all(dir);
}
