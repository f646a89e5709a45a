/*
 * Checks textures in memory, as image files and as sprite sources, with most of the weight on
 * input that must be refused. Images go in through LoadImage, LoadFromFile or the Resources store,
 * and a refusal has to leave the texture as it was and give a reason. The tests therefore start
 * from a texture with a known size or pixel and look at it again after the failed load. LogCapture
 * collects messages from the point where it is declared, so the expected counts depend on where it
 * stands.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Engine/Assets/Resources.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/LogCapture.h"
#include "Engine/Core/Scene.h"
#include "Engine/Render/ScreenCapture.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture.h"
#include "Engine/Serialize/SceneFile.h"

using namespace engine;

TEST(TextureTest, PngRoundTripKeepsPixelsAndOrientation) {
    // Width and height differ and the marked pixels are not symmetric, so a flipped or transposed
    // image would fail the comparison.
    Texture2D tex(3, 2);
    tex.SetPixel(0, 0, Color::red);  // lower-left
    tex.SetPixel(2, 1, Color(0, 0, 1, 0.5f));
    tex.SetPixel(1, 1, Color(0.2f, 0.4f, 0.6f, 1));
    auto png = tex.EncodeToPNG();
    // A PNG starts with an eight-byte signature whose second byte is the letter P; a longer result
    // has content after it.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');

    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(png));
    ASSERT_EQ(back.width(), 3);
    ASSERT_EQ(back.height(), 2);
    // Compared as 8-bit colours, the precision the PNG stores. Float channels such as 0.2 need not
    // come back bit for bit.
    EXPECT_EQ(back.GetPixels32(), tex.GetPixels32());
    EXPECT_EQ(Color32(back.GetPixel(0, 0)), Color32(Color::red));
}

TEST(TextureTest, BadImageBytesLeaveTheTextureAlone) {
    Texture2D tex(2, 2);
    tex.SetPixel(1, 1, Color::green);
    std::vector<std::uint8_t> junk = {1, 2, 3, 4, 5};
    EXPECT_FALSE(tex.LoadImage(junk));
    EXPECT_FALSE(tex.LoadImage(std::vector<std::uint8_t>{}));
    EXPECT_EQ(tex.width(), 2);
    EXPECT_EQ(Color32(tex.GetPixel(1, 1)), Color32(Color::green));
    // A 2 x 2 texture needs four colours. A wrong count is a caller's mistake and throws, whereas
    // bad image data returns false.
    EXPECT_THROW(tex.SetPixels(std::vector<Color>(3)), std::invalid_argument);
}

// Found by the image fuzz target: 24-bit BMP headers of 1 x 0 and 0 x 29 pixels, which
// stb_image decodes as images, were loaded as textures without a pixel.
TEST(TextureTest, BmpOfNoRowsOrColumnsIsRefused) {
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {0x42, 0x4d, 0x3a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00,
         0x28, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
         0x18, 0x00, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
         0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0x00},
        {0x42, 0x4d, 0x3a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00,
         0x28, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1d, 0x00, 0x00, 0x00, 0x01, 0x00,
         0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07,
         0x00, 0xfd, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0x00},
    };
    for (const auto& bmp : inputs) {
        // A fresh texture for each input, with one green pixel as a marker. Size and marker must
        // both survive the refusal.
        Texture2D tex(2, 2);
        tex.SetPixel(1, 1, Color::green);
        std::string why;
        EXPECT_FALSE(tex.LoadImage(bmp.data(), bmp.size(), &why));
        EXPECT_NE(why.find(" pixels"), std::string::npos) << why;
        EXPECT_EQ(tex.width(), 2);
        EXPECT_EQ(tex.height(), 2);
        EXPECT_EQ(Color32(tex.GetPixel(1, 1)), Color32(Color::green));
    }
}

// Found by the image fuzz target: a BMP stored top row first, whose negative height of
// 16,777,030 rows passed the side limit and was decoded (500 MB, seconds).
TEST(TextureTest, TopDownBmpIsHeldToTheSideLimit) {
    std::vector<std::uint8_t> bmp = {
        0x42, 0x4d, 0x3a, 0x00, 0x00, 0x00, 0x1c, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00,
        0x00, 0x02, 0x00, 0x00, 0x00, 0xba, 0x00, 0x00, 0xff, 0x01, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0xff,
        0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xf5, 0x00, 0x00, 0xff, 0x00,
        0x00, 0x13, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0x00};
    Texture2D tex(2, 2);
    std::string why;
    // The message shows the height without its sign, so the limit has to be applied to the
    // absolute row count.
    EXPECT_FALSE(tex.LoadImage(bmp.data(), bmp.size(), &why));
    EXPECT_NE(why.find("2 x 16777030 pixels; images above 8192 x 8192 are refused"), std::string::npos)
        << why;
    EXPECT_EQ(tex.height(), 2);

    // 8192 x 8192 passes the side limit but not the pixel count (512 MB decoded from 58 bytes).
    std::vector<std::uint8_t> square = bmp;
    // Bytes 18 to 21 hold the width and 22 to 25 the height, both little-endian: 0x2000 is 8192,
    // and 0xffffe000 is -8192 as a signed number.
    square[18] = 0x00, square[19] = 0x20, square[20] = square[21] = 0;
    square[22] = 0x00, square[23] = 0xe0, square[24] = square[25] = 0xff;  // -8192: top row first
    EXPECT_FALSE(tex.LoadImage(square.data(), square.size(), &why));
    // Each side equals the limit and passes, but 8192 x 8192 is 67,108,864 pixels, four times the
    // allowed 16,777,216. Both checks are needed.
    EXPECT_EQ(why, "8192 x 8192 pixels; images of more than 16777216 pixels are refused");

    // The same header with a height of -1 (one row, top row first) is a picture.
    bmp[22] = bmp[23] = bmp[24] = bmp[25] = 0xff;
    // Proves that a negative height is not refused as such; four 0xff bytes are -1 and give a
    // texture one row high.
    EXPECT_TRUE(tex.LoadImage(bmp.data(), bmp.size(), &why)) << why;
    EXPECT_EQ(tex.width(), 2);
    EXPECT_EQ(tex.height(), 1);
}

TEST(TextureTest, FileRoundTripAndMissingFile) {
    LogCapture log;
    auto path = (std::filesystem::temp_directory_path() / "render_texture_test.png").string();
    Texture2D tex(4, 4);
    tex.SetPixel(3, 0, Color::yellow);
    ASSERT_TRUE(tex.SaveToFile(path));
    Texture2D* loaded = Texture2D::LoadFromFile(path);
    ASSERT_NE(loaded, nullptr);
    // The texture is named after the file, without folder or extension.
    EXPECT_EQ(loaded->name(), "render_texture_test");
    EXPECT_EQ(Color32(loaded->GetPixel(3, 0)), Color32(Color::yellow));
    // LoadFromFile hands back an object that the caller has to destroy, unlike the local textures
    // on the stack.
    Object::DestroyImmediate(loaded);
    std::filesystem::remove(path);
    // The file was removed just above, so the same path now fails: the result is null and the
    // error names the path.
    EXPECT_EQ(Texture2D::LoadFromFile(path), nullptr);
    EXPECT_TRUE(log.Contains(path, LogType::Error));
}

TEST(TextureTest, SpriteBoundsFromRectPivotAndPixelsPerUnit) {
    LogCapture log;
    Texture2D tex(200, 100);
    Sprite* s = Sprite::Create(&tex, Rect(0, 0, 200, 100), {0.5f, 0.0f}, 100);
    ASSERT_NE(s, nullptr);
    // 200 pixels at 100 per unit make the sprite 2 units wide. It is 1 unit high with its pivot on
    // the bottom edge, so its centre lies 0.5 above the pivot.
    EXPECT_NEAR(s->bounds().size().x, 2.0f, 1e-5f);
    EXPECT_NEAR(s->bounds().center.y, 0.5f, 1e-5f);
    // This rectangle ends at x = 150 + 100 = 250, beyond the 200 pixel texture. It and the null
    // texture below each log one error, which makes the two counted afterwards.
    EXPECT_EQ(Sprite::Create(&tex, Rect(150, 0, 100, 10)), nullptr);
    EXPECT_EQ(Sprite::Create(nullptr, Rect(0, 0, 1, 1)), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 2);
    Object::DestroyImmediate(s);
}

TEST(TextureTest, HeadlessScreenshotWarnsAndWritesNothing) {
    LogCapture log;
    auto path = (std::filesystem::temp_directory_path() / "render_shot_test.png").string();
    // Clears a leftover of an earlier run; otherwise the check that no file exists would prove
    // nothing.
    std::filesystem::remove(path);
    ScreenCapture::CaptureScreenshot(path);
    // The request must not stay pending, or it could be served at some later frame.
    EXPECT_FALSE(ScreenCapture::HasRequest());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(log.Count(LogType::Warning), 1);
}

TEST(TextureTest, ImagesAboveTheSizeLimitAreRefusedBeforeDecoding) {
    // The limit is inclusive: a side of exactly kMaxImageSide loads, one pixel more is refused.
    // Tall and wide images are both tried so that each side is checked by itself.
    Texture2D edge(1, Texture2D::kMaxImageSide);
    Texture2D tall(1, Texture2D::kMaxImageSide + 1);
    Texture2D wide(Texture2D::kMaxImageSide + 1, 1);
    Texture2D back(2, 2);
    std::string why;
    auto png = edge.EncodeToPNG();
    EXPECT_TRUE(back.LoadImage(png.data(), png.size(), &why)) << why;
    EXPECT_EQ(back.height(), Texture2D::kMaxImageSide);
    for (Texture2D* big : {&tall, &wide}) {
        png = big->EncodeToPNG();
        EXPECT_FALSE(back.LoadImage(png.data(), png.size(), &why));
        EXPECT_NE(why.find("images above 8192 x 8192 are refused"), std::string::npos) << why;
        EXPECT_EQ(back.height(), Texture2D::kMaxImageSide);  // unchanged
    }
    // The loop ended with the wide image, so the reason still held is the one for 8193 x 1.
    EXPECT_NE(why.find("8193 x 1 pixels"), std::string::npos) << why;

    // Through the file loader: one error naming the file.
    LogCapture log;
    auto path = (std::filesystem::temp_directory_path() / "render_texture_big.png").string();
    ASSERT_TRUE(tall.SaveToFile(path));
    EXPECT_EQ(Texture2D::LoadFromFile(path), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_TRUE(log.Contains(path + ": 1 x 8193 pixels", LogType::Error));
    std::filesystem::remove(path);
}

TEST(TextureTest, OversizedImageInTheAssetStoreIsOneErrorHoweverOftenAskedFor) {
    char tmpl[] = "/tmp/texture-assets-XXXXXX";
    // mkdtemp replaces the X characters in place, so the template must be a writable array and not
    // a string literal.
    std::filesystem::path dir = mkdtemp(tmpl);
    std::filesystem::create_directories(dir / "Resources");
    Texture2D tall(1, Texture2D::kMaxImageSide + 1);
    ASSERT_TRUE(tall.SaveToFile((dir / "Resources" / "Big.png").string()));
    // The data path is global state. Resources are looked up in the "Resources" folder below it,
    // which is why the image was saved there.
    Application::SetDataPath(dir.string());
    {
        // Capture starts after the setup and covers two direct loads and a scene that uses the
        // same sprite. One error for the three requests means that the failure is remembered.
        LogCapture log;
        EXPECT_EQ(Resources::Load<Sprite>("Big"), nullptr);
        EXPECT_EQ(Resources::Load<Sprite>("Big"), nullptr);
        Scene* s = SceneFile::LoadScene(
            R"({"kind": "scene", "objects": [{"components": [{"type": "SpriteRenderer", "sprite": {"asset": "Big"}}]}]})");
        // A sprite that cannot be loaded does not fail the scene around it.
        EXPECT_NE(s, nullptr);
        EXPECT_EQ(log.Count(LogType::Error), 1);
        EXPECT_EQ(log.Count(LogType::Warning), 0);
        EXPECT_TRUE(
            log.Contains((dir / "Resources" / "Big.png").string() + "': 1 x 8193 pixels", LogType::Error));
    }
    // Empties the store before the data path is reset and the folder deleted, so nothing loaded
    // from here carries over into later tests.
    Resources::UnloadAll();
    Application::SetDataPath({});
    std::filesystem::remove_all(dir);
}

// The image library decodes every format it knows, whatever the file's name: a
// 16-bit PNM named .png read past its buffer inside the library, an HDR header
// of 8192 x 8192 took 1.35 GB. Only the format the extension names is decoded,
// and only after its header is checked.
TEST(TextureTest, OnlyTheFormatTheExtensionNamesIsDecoded) {
    // Four 16-bit samples need 8 bytes, but just 3 follow the header.
    const std::string pnm16 = "P5\n2 2\n65535\n\x01\x02\x03";  // 16 bytes, pixels cut short
    const std::string hdr = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 8192 +X 8192\n";
    Texture2D red(2, 2);
    red.SetPixel(0, 0, Color::red);
    const std::vector<std::uint8_t> png = red.EncodeToPNG();
    // Built from iterators because PNG data contains zero bytes, at which a C string would end.
    const std::string pngText(png.begin(), png.end());
    struct Case {
        std::string bytes;
        ImageFileFormat format;
        bool loads;
    } cases[] = {
        {pnm16, ImageFileFormat::Png, false},
        {pnm16, ImageFileFormat::Any, false},
        {hdr, ImageFileFormat::Png, false},
        {hdr, ImageFileFormat::Any, false},
        {"GIF89a\x01\x00\x01\x00\x00\x00\x00", ImageFileFormat::Any, false},
        {pngText, ImageFileFormat::Png, true},
        {pngText, ImageFileFormat::Any, true},
        {pngText, ImageFileFormat::Jpeg, false},
        {pngText, ImageFileFormat::Bmp, false},
    };
    // The texture starts at 1 x 1 and the valid PNG is 2 x 2, so an unchanged width shows that a
    // refused image was not applied.
    for (const Case& c : cases) {
        Texture2D tex(1, 1);
        std::string why;
        EXPECT_EQ(tex.LoadImage(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), &why,
                                c.format),
                  c.loads)
            << ImageFormatName(c.format) << ": " << c.bytes.substr(0, 6);
        if (!c.loads) {
            // The reason names the requested format, not the one the bytes really have.
            EXPECT_EQ(why, std::string("not a ") + ImageFormatName(c.format) + " image");
            EXPECT_EQ(tex.width(), 1);
        }
    }
    // The extension is matched regardless of case, and "jpeg" is accepted.
    EXPECT_EQ(ImageFormatOfPath("Textures/Tank.PNG"), ImageFileFormat::Png);
    EXPECT_EQ(ImageFormatOfPath("a.jpeg"), ImageFileFormat::Jpeg);
    // The dot belongs to the folder and the file itself has no extension, so no single format is
    // demanded.
    EXPECT_EQ(ImageFormatOfPath("dir.png/file"), ImageFileFormat::Any);
}
