// The UI showcase scene: it loads with every piece, and an offscreen frame
// really shows the floating text, the gradient, the clipped model and the
// render texture in its raw image through a camera image effect.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Engine/Core/Application.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/Texture.h"
#include "Engine/Serialize/SceneManager.h"
#include "Engine/UI/Image.h"
#include "TessorCode/UI/InfinityGridLayoutGroup.h"
#include "TessorCode/UI/UGUIPostProcessing.h"
#include "TessorCode/UI/UIPop.h"
#include "Tests/Support/EngineTest.h"

#include "Tests/Support/ReadFile.h"

using namespace engine;

namespace {

class UiShowcaseSceneTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Application::SetDataPath(std::string(TANK_SOURCE_DIR) + "/Assets");
    }
};

TEST_F(UiShowcaseSceneTest, LoadsAndWiresItsUnits) {
    SceneManager::LoadScene("UiShowcase");
    StepSeconds(1.0f);
    for (auto& l : log->lines()) EXPECT_TRUE(l.type == LogType::Log) << "unexpected log line: " << l.text;
    auto* grid = SceneObject::FindObjectOfType<Tessor::InfinityGridLayoutGroup>();
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->hasInit);
    EXPECT_EQ(grid->amount, 1000);
    EXPECT_LT(grid->transform()->childCount(), 20u);  // recycled rows, not one per item
    auto* model = SceneObject::Find("Model")->GetComponent<MeshRenderer>();
    EXPECT_EQ(model->sharedMaterial()->shader()->name(), "Unlit/Color_Clip");
    auto* raw = SceneObject::Find("RawImage")->GetComponent<RawImage>();
    ASSERT_NE(raw->texture(), nullptr);
    auto* effect = SceneObject::Find("RTT Camera")->GetComponent<Tessor::UGUIPostProcessing>();
    ASSERT_NE(effect->instanceEffect(), nullptr);
    EXPECT_EQ(effect->instanceEffect()->GetColor("_Color"), Color(0.5f, 1, 1, 1));
}

#ifdef TANK_RACE_BIN
// Pixels of a screenshot, addressed from the lower-left like the screen.
class Shot {
public:
    explicit Shot(const std::string& path) : tex_(Texture2D::LoadFromFile(path)) {}
    bool ok() const { return tex_ != nullptr; }
    Color32 At(int x, int y) const { return Color32(tex_->GetPixel(x, y)); }
    template <typename P>
    int Count(int x0, int y0, int x1, int y1, P pred) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pred(At(x, y)) ? 1 : 0;
        return n;
    }

private:
    std::unique_ptr<Texture2D> tex_;
};

bool Orange(Color32 c) { return c.r > 230 && c.g > 100 && c.g < 160 && c.b < 40; }

TEST(UiShowcaseApp, OffscreenFrameShowsPopGradientClippedModelAndRenderTexture) {
    auto dir = std::filesystem::temp_directory_path() / ("ui-showcase-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string png = (dir / "shot.png").string(), out = (dir / "out.txt").string();
    const std::string cmd = std::string(TANK_RACE_BIN) +
                            " --headless --scene UiShowcase --seconds 1.2 --data " + TANK_SOURCE_DIR +
                            "/Assets --screenshot " + png + " > " + out + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << engine::test::ReadWholeFile(out);
    if (engine::test::ReadWholeFile(out).find("screenshot not written") != std::string::npos)
        GTEST_SKIP() << "no offscreen GL here";
    Shot shot(png);
    ASSERT_TRUE(shot.ok()) << engine::test::ReadWholeFile(out);

    // The floating text (green) has risen about 78 units above the centre (360, 640).
    const int green =
        shot.Count(280, 690, 440, 750, [](Color32 c) { return c.g > 200 && c.r < 100 && c.b < 100; });
    EXPECT_GT(green, 300);
    EXPECT_EQ(shot.Count(280, 600, 440, 660, [](Color32 c) { return c.g > 200 && c.r < 100 && c.b < 100; }),
              0)
        << "it left its start";

    // The gradient bar (y 1020..1100): blue at the top, red at the bottom, a mix between.
    Color32 top = shot.At(360, 1096), bottom = shot.At(360, 1024), mid = shot.At(360, 1060);
    EXPECT_GT(top.b, 220);
    EXPECT_LT(top.r, 40);
    EXPECT_GT(bottom.r, 220);
    EXPECT_LT(bottom.b, 40);
    EXPECT_GT(mid.r, 80);
    EXPECT_GT(mid.b, 80);

    // The model fills the clip panel (x 250..470, y 220..380) and nothing beyond it,
    // though its faces reach past the panel on every side.
    EXPECT_TRUE(Orange(shot.At(360, 300)));
    EXPECT_TRUE(Orange(shot.At(255, 225)));
    EXPECT_EQ(shot.Count(250, 384, 470, 420, Orange), 0);
    EXPECT_EQ(shot.Count(474, 220, 505, 380, Orange), 0);
    EXPECT_EQ(shot.Count(215, 220, 246, 380, Orange), 0);

    // The raw image (x 510..710, y 160..360) shows what the render-texture camera sees,
    // through its image effect: the model's orange (255, 128, 0) tinted by _Color (0.5, 1, 1).
    Color32 seen = shot.At(610, 260);
    EXPECT_NEAR(seen.r, 128, 12);
    EXPECT_NEAR(seen.g, 128, 12);
    EXPECT_LT(seen.b, 20);
    Color32 corner = shot.At(516, 354);
    EXPECT_GT(corner.b, 60);
    EXPECT_LT(corner.r, 30);
    std::filesystem::remove_all(dir);
}
#endif

}  // namespace
