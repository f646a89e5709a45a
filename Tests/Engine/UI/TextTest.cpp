/*
 * Checks text layout, glyph meshes and image meshes on a live canvas. The tests add components,
 * read lines, characters and sizes from the text generator, and read vertices after a forced
 * canvas update or a direct rebuild. Expected widths are measured from the font file with
 * stb_truetype, so the engine's metrics face an independent calculation. The stress test works
 * without the fixture, so it resets the player loop and creates its own scene.
 */
#include <gtest/gtest.h>

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Scene.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/LayoutGroup.h"
#include "Engine/UI/Text.h"
#include "Tests/Engine/UI/UITestFixture.h"

using namespace engine;

namespace {

class TextTest : public engine::test::UITest {
protected:
    // A null parent makes Child hang the text under the fixture's canvas. The tests repeat the
    // default size of 28 in their expected widths, so the two must change together.
    Text* MakeText(const std::string& s, Vector2 size, int fontSize = 28) {
        auto* t = Child("text", nullptr, size)->gameObject()->AddComponent<Text>();
        t->set_fontSize(fontSize);
        t->set_text(s);
        return t;
    }
};

// Width of a line measured straight from the font file.
float StbWidth(const std::string& path, const std::string& s, float px) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // stbtt_fontinfo points into the font data instead of copying it, so bytes has to stay alive
    // until the last metric is read.
    stbtt_fontinfo info;
    stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0));
    float scale = stbtt_ScaleForMappingEmToPixels(&info, px);
    // Kerning is added between neighbours, so the last character contributes just its advance.
    // Chars are passed as codepoints, which holds for ASCII text.
    float w = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        int adv, lsb;
        stbtt_GetCodepointHMetrics(&info, s[i], &adv, &lsb);
        w += adv * scale;
        if (i + 1 < s.size()) w += stbtt_GetCodepointKernAdvance(&info, s[i], s[i + 1]) * scale;
    }
    return w;
}

TEST_F(TextTest, BuiltinArialIsLiberationSansWithRealMetrics) {
    Font* f = Font::GetBuiltin("Arial.ttf");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->HasStyle(FontStyle::Bold));
    EXPECT_TRUE(f->HasStyle(FontStyle::Italic));
    Text* t = MakeText("Hello World", {1000, 100});
    std::string regular = Font::BuiltinPath(FontStyle::Normal);
    EXPECT_NEAR(t->preferredWidth(), StbWidth(regular, "Hello World", 28), 0.01f);
    // Liberation Sans is metric-compatible with Arial: "W" is 0.944 em, "i" 0.222 em.
    EXPECT_NEAR(f->Glyph('W', 100).advance, 94.4f, 0.1f);
    EXPECT_NEAR(f->Glyph('i', 100).advance, 22.2f, 0.1f);
    // Bold is wider than regular.
    t->set_fontStyle(FontStyle::Bold);
    EXPECT_NEAR(t->preferredWidth(), StbWidth(Font::BuiltinPath(FontStyle::Bold), "Hello World", 28), 0.01f);
}

TEST_F(TextTest, WrapsAtSpacesAlignsAndReportsLinesAndCharacters) {
    float wordW = StbWidth(Font::BuiltinPath(FontStyle::Normal), "Hello", 28);
    // The width holds two words and the space between them, about 8 of the 20 extra units at this
    // size; a third word has to wrap.
    Text* t = MakeText("Hello Hello Hello", {wordW * 2 + 20, 400});
    t->set_alignment(TextAnchor::UpperRight);
    const TextGenerator& g = t->cachedTextGenerator();
    ASSERT_EQ(g.lineCount(), 2);
    EXPECT_EQ(g.lines()[1].startCharIdx, 12);  // the third word starts line 2
    // Three words of five letters and two spaces give 17, so the space at the line break is
    // counted too.
    EXPECT_EQ(g.characterCount(), 17);
    // Right-aligned: the last glyph's advance ends at the rect's right edge.
    const UICharInfo& last = g.characters().back();
    EXPECT_NEAR(last.cursorPos.x + last.charWidth, t->rectTransform()->rect().xMax(), 0.01f);
    // The first line's top is the rect's top; lines are one line height apart.
    Font* f = Font::GetBuiltin();
    EXPECT_NEAR(g.lines()[0].topY, 200, 1e-3);
    EXPECT_NEAR(g.lines()[0].topY - g.lines()[1].topY, f->LineHeight(28), 1e-3);
    EXPECT_NEAR(t->preferredHeight(), 2 * f->LineHeight(28), 1e-3);
    // Overflow keeps one line.
    t->set_horizontalOverflow(HorizontalWrapMode::Overflow);
    EXPECT_EQ(t->cachedTextGenerator().lineCount(), 1);
    // Truncate drops lines that do not fit.
    t->set_horizontalOverflow(HorizontalWrapMode::Wrap);
    // One word fits per line, so the text wants three lines, but a height of 2.5 lines has room
    // for two whole ones.
    t->rectTransform()->set_sizeDelta(Vector2(wordW + 5, f->LineHeight(28) * 2.5f));
    EXPECT_EQ(t->cachedTextGenerator().lineCount(), 2);
    // Visible glyphs get four vertices each in the mesh.
    Canvas::ForceUpdateCanvases();
    // Two lines of five letters remain, hence ten quads; the truncated third word adds no
    // vertices.
    EXPECT_EQ(t->vertices().size(), 10u * 4u);
}

TEST_F(TextTest, RichTextStylesAndMalformedTagsShownLiterally) {
    Font* f = Font::GetBuiltin();
    Text* t =
        MakeText("<b>AB</b><size=50>C</size><color=#ff000080>D</color><color=red>E</color>", {2000, 200});
    const TextGenerator& g = t->cachedTextGenerator();
    EXPECT_EQ(g.characterCount(), 5);
    // The width of A includes its kerning towards B, looked up in bold because both letters are
    // bold.
    EXPECT_NEAR(g.characters()[0].charWidth,
                f->Glyph('A', 28, FontStyle::Bold).advance + f->Kerning('A', 'B', 28, FontStyle::Bold), 1e-3);
    EXPECT_NEAR(g.characters()[2].charWidth, f->Glyph('C', 50).advance, 1e-3);
    Canvas::ForceUpdateCanvases();
    ASSERT_EQ(t->vertices().size(), 20u);
    // With four vertices per glyph, D (glyph 3) starts at vertex 12 and E (glyph 4) at 16. Hex 80
    // is alpha 128; the named colour is opaque.
    EXPECT_EQ(t->vertices()[12].color, Color32(255, 0, 0, 128));
    EXPECT_EQ(t->vertices()[16].color, Color32(255, 0, 0, 255));
    EXPECT_EQ(CountLog("malformed"), 0);

    struct Case {
        std::string text, visible;
    } cases[] = {{"<b>bold", "<b>bold"},
                 {"<color=#zz>x</color>", "<color=#zz>x</color>"},
                 {"<b>x</i>", "<b>x</i>"},
                 {"<size=abc>y</size>", "<size=abc>y</size>"},
                 {"a < b > c", "a < b > c"}};
    // One component lays out the five texts in turn and the log is counted after the loop. The
    // first four are malformed; the loose angle brackets in the last are ordinary text and log
    // nothing.
    for (auto& c : cases) {
        t->set_text(c.text);
        const TextGenerator& gg = t->cachedTextGenerator();
        std::u32string want(c.visible.begin(), c.visible.end());
        EXPECT_EQ(gg.plainText(), want) << c.text;
    }
    // One warning per malformed text, however often it is laid out.
    EXPECT_EQ(CountLog("malformed rich-text tag"), 4);
    t->set_supportRichText(false);
    t->set_text("<b>x</b>");
    EXPECT_EQ(t->cachedTextGenerator().characterCount(), 8);
}

TEST_F(TextTest, BestFitShrinksToTheRect) {
    Text* t = MakeText("A fairly long sentence that has to fit", {200, 60});
    // Best fit replaces the font size of 28 with one from the range set below. The sentence is too
    // long for this rect at 28, so a smaller size must result.
    t->set_resizeTextForBestFit(true);
    t->set_resizeTextMinSize(8);
    t->set_resizeTextMaxSize(60);
    const TextGenerator& g = t->cachedTextGenerator();
    int used = g.fontSizeUsedForBestFit();
    EXPECT_GT(used, 8);
    EXPECT_LT(used, 28);
    EXPECT_LE(g.extents().y, 60.01f);
    EXPECT_EQ(g.characterCount(), 38);
}

TEST_F(TextTest, FitterSizesToTextAndFontFilesLoad) {
    Text* t = MakeText("Hi there", {10, 10});
    auto* fit = t->gameObject()->AddComponent<ContentSizeFitter>();
    fit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // The forced rebuild applies the fitter at once. At its preferred width the text stays on one
    // line, which is why the expected height is a single line height.
    LayoutRebuilder::ForceRebuildLayoutImmediate(t->rectTransform());
    EXPECT_NEAR(t->rectTransform()->rect().width, t->preferredWidth(), 1e-3);
    EXPECT_NEAR(t->rectTransform()->rect().height, Font::GetBuiltin()->LineHeight(28), 1e-3);

    // A missing font file: an error line, and text keeps using the built-in font.
    Font* missing = Font::LoadFromFile("/nonexistent/Nope.ttf");
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(CountLog("cannot read font file /nonexistent/Nope.ttf"), 1);
    t->set_font(missing);
    EXPECT_GT(t->cachedTextGenerator().characterCount(), 0);
    Font* dejavu = Font::LoadFromFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_NE(dejavu, nullptr);
    t->set_font(dejavu);
    EXPECT_NEAR(t->preferredWidth(),
                StbWidth("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Hi there", 28), 0.01f);
    Object::DestroyImmediate(dejavu);
}

TEST_F(TextTest, ImageMeshAndModifiersAndMissingSprite) {
    // The modifier sits on the image's object and edits the built vertices; its shift of 5 in x
    // shows up in the corners checked below.
    struct Shift : Behaviour, IMeshModifier {
        void ModifyMesh(VertexHelper& vh) override {
            for (auto& v : vh.vertices()) v.position.x += 5;
        }
    };
    auto* img = Child("img", nullptr, {100, 40})->gameObject()->AddComponent<Image>();
    img->gameObject()->AddComponent<Shift>();
    img->set_color(Color(1, 0, 0, 1));
    Canvas::ForceUpdateCanvases();
    ASSERT_EQ(img->vertices().size(), 4u);
    // The 100 by 40 rect is centred, so its corners are (-50, -20) and (50, 20) before the shift
    // adds 5 to x. Vertex 0 is lower left, vertex 2 upper right.
    EXPECT_EQ(img->vertices()[0].position, Vector3(-45, -20, 0));
    EXPECT_EQ(img->vertices()[2].position, Vector3(55, 20, 0));
    int built = img->rebuildCount();
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(img->rebuildCount(), built);  // nothing changed: no rebuild
    img->set_type(Image::Type::Filled);
    img->set_fillAmount(0.25f);
    Canvas::ForceUpdateCanvases();
    // A quarter of the width is filled from the left: -50 + 25 = -25, and the shift moves that
    // edge to -20.
    EXPECT_EQ(img->vertices()[2].position, Vector3(-20, 20, 0));

    EXPECT_FALSE(img->LoadSprite("UI/NoSuchSprite"));
    EXPECT_EQ(CountLog("sprite not found: UI/NoSuchSprite"), 1);
    EXPECT_EQ(img->sprite(), nullptr);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(img->vertices().size(), 4u);  // still drawn, without a sprite
}

}  // namespace

namespace {
// Many rows of images and texts rebuilt after screen changes, then torn down.
TEST(UIStress, CanvasOfRowsRebuildsAndTearsDown) {
    for (int round = 0; round < 2; ++round) {
        PlayerLoop::Reset();
        SceneRegistry::Create("Stress");
        Screen::SetSize(720, 1280);
        auto* canvasObj = SceneObject::CreateUI("Canvas");
        canvasObj->AddComponent<Canvas>();
        std::vector<Text*> texts;
        for (int i = 0; i < 50; ++i) {
            auto* row = SceneObject::CreateUI("row", canvasObj->transform());
            auto* rt = static_cast<RectTransform*>(row->transform());
            // Row i covers one fiftieth of the canvas height counted from the top, for example
            // 0.98 to 1 for row 0. The zero size delta makes the rect equal that band.
            rt->set_anchorMin(Vector2(0, 1.0f - (i + 1) / 50.0f));
            rt->set_anchorMax(Vector2(1, 1.0f - i / 50.0f));
            rt->set_sizeDelta(Vector2(0, 0));
            row->AddComponent<Image>();
            auto* textObj = SceneObject::CreateUI("text", row->transform());
            static_cast<RectTransform*>(textObj->transform())->StretchToFill();
            auto* t = textObj->AddComponent<Text>();
            t->set_text("Player " + std::to_string(i));
            texts.push_back(t);
        }
        for (int k = 0; k < 3; ++k) {
            // The width starts at 720 and goes 700, 720, 700, so each pass is a real change and
            // the rows end up 700 wide.
            Screen::SetSize(k % 2 ? 720 : 700, 1280);
            Canvas::ForceUpdateCanvases();
        }
        EXPECT_GT(texts[10]->vertices().size(), 0u);
        EXPECT_NEAR(texts[10]->rectTransform()->rect().width, 700.0f, 1e-3);
    }
    // There is no fixture TearDown here, so the last round's scene is dropped before another test
    // starts.
    PlayerLoop::Reset();
}
}  // namespace

namespace {

TEST_F(TextTest, GlyphQuadsKnowTheirTypedCharacterAndLine) {
    // Tags and spaces count in the typed positions; a wrapped line and a line feed both start a line.
    Text* t = MakeText("a<b>b</b> c\nd", {600, 300});
    t->Rebuild();
    std::vector<std::pair<int, int>> quads;
    const auto& v = t->vertices();
    ASSERT_EQ(v.size() % 4, 0u);
    for (size_t i = 0; i < v.size(); i += 4) {
        for (size_t k = 1; k < 4; ++k) EXPECT_EQ(v[i + k].charIndex, v[i].charIndex);
        quads.emplace_back(v[i].charIndex, v[i].lineIndex);
    }
    EXPECT_EQ(quads, (std::vector<std::pair<int, int>>{{0, 0}, {4, 0}, {10, 0}, {12, 1}}));
    const TextGenerator& gen = t->cachedTextGenerator();
    ASSERT_NE(gen.GlyphAt(4), nullptr);
    EXPECT_EQ(gen.GlyphAt(4)->codepoint, U'b');
    EXPECT_EQ(gen.GlyphAt(4)->style, FontStyle::Bold);
    EXPECT_EQ(gen.GlyphAt(1), nullptr);  // inside the tag
    EXPECT_EQ(gen.GlyphAt(9), nullptr);  // the space has no quad
}

}  // namespace
