/*
 * Loads PNG bytes made in memory, and bytes that are no image, through the asset loaders. The
 * requested type decides what comes out: the same path and bytes give a Texture2D in one call and
 * a Sprite in the next.
 */
#include <gtest/gtest.h>

#include "Engine/Assets/AssetLoaders.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

namespace {

class PngLoaderTest : public engine::test::EngineTest {
protected:
    // Red on the left and blue on the right, so swapped pixels would show up.
    std::vector<std::uint8_t> TwoByOnePng() {
        Texture2D t(2, 1);
        t.SetPixel(0, 0, Color(1, 0, 0, 1));
        t.SetPixel(1, 0, Color(0, 0, 1, 1));
        return t.EncodeToPNG();
    }
};

TEST_F(PngLoaderTest, PngBytesLoadAsTextureAndAsSprite) {
    auto bytes = TwoByOnePng();
    Object* o = AssetLoaders::Load("UI/icon.png", bytes, rttr::type::get<Texture2D>());
    auto* tex = dynamic_cast<Texture2D*>(o);
    ASSERT_NE(tex, nullptr);
    // The name drops both folder and extension: "UI/icon.png" becomes "icon".
    EXPECT_EQ(tex->name(), "icon");
    EXPECT_EQ(tex->width(), 2);
    EXPECT_NEAR(tex->GetPixel(1, 0).b, 1.0f, 0.01f);
    Object::DestroyImmediate(tex);

    auto* sprite = dynamic_cast<Sprite*>(AssetLoaders::Load("UI/icon.png", bytes, rttr::type::get<Sprite>()));
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->texture(), nullptr) << "the asset store keeps the sprite's texture";
    EXPECT_EQ(sprite->rect().width, 2.0f);
    EXPECT_EQ(sprite->rect().height, 1.0f);
    Object::DestroyImmediate(sprite);
    // Destroying the sprite does not cover its texture, which the store holds.
    Resources::UnloadAll();
}

TEST_F(PngLoaderTest, BytesThatAreNoImageGiveNothingAndOneErrorLine) {
    std::vector<std::uint8_t> junk{'n', 'o', 't', ' ', 'p', 'n', 'g'};
    // Failure is reported by a null result and a log line that names the path.
    EXPECT_EQ(AssetLoaders::Load("bad.png", junk, rttr::type::get<Texture2D>()), nullptr);
    EXPECT_TRUE(log->Contains("cannot decode image 'bad.png'"));
    EXPECT_EQ(log->Count(LogType::Error), 1);
}

}  // namespace
