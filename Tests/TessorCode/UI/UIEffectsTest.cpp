/*
 * Checks components that change how UI graphics and pictures look. The gradient and letter spacing
 * tests build a graphic, call Rebuild and read the vertices back; most spacing checks compare
 * glyph positions before and after the component is added, so the font's own metrics cancel out.
 * The remaining tests cover a clip rectangle written into a shared material, an image effect that
 * works on its own copy of a material, and a render texture shown in a RawImage. Changes to a
 * component need a new Rebuild before the vertices are read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "TessorCode/UI/DynamicRenderTexture.h"
#include "TessorCode/UI/GradientTopToBottom.h"
#include "TessorCode/UI/UGUIClip.h"
#include "TessorCode/UI/UGUIPostProcessing.h"
#include "TessorCode/UI/UGUIRtt.h"
#include "TessorCode/UI/UILetterSpacing.h"
#include "Tests/Engine/UI/UITestFixture.h"

using namespace engine;
using namespace Tessor;

namespace {

class UIEffectsTest : public engine::test::UITest {
protected:
    // Glyph x positions keyed by typed character index (the first vertex of each quad).
    static std::map<int, float> GlyphX(const Graphic* g) {
        std::map<int, float> out;
        const auto& v = g->vertices();
        // A glyph is four vertices. Adding 3 to i, rather than subtracting it from the unsigned
        // size, keeps an empty mesh from wrapping round to a huge limit.
        for (size_t i = 0; i + 3 < v.size(); i += 4) out[v[i].charIndex] = v[i].position.x;
        return out;
    }
    Text* MakeText(const std::string& s, TextAnchor a) {
        auto* t = Child("Text", nullptr, {600, 200})->gameObject()->AddComponent<Text>();
        // The expected moves in the spacing tests rest on this size: spacing 10 gives 10 * 40 /
        // 100 = 4 units per letter.
        t->set_fontSize(40);
        t->set_alignment(a);
        t->set_text(s);
        return t;
    }
};

TEST_F(UIEffectsTest, VerticalGradientColoursTopAndBottomOfAQuad) {
    auto* img = Child("Quad", nullptr, {50, 100})->gameObject()->AddComponent<Image>();
    auto* grad = img->gameObject()->AddComponent<GradientTopToBottom>();
    grad->topColor = Color32(255, 0, 0, 255);
    grad->bottomColor = Color32(0, 0, 255, 255);
    img->Rebuild();
    ASSERT_EQ(img->vertices().size(), 4u);
    for (const UIVertex& v : img->vertices()) {
        // The quad's vertices lie around y = 0, so the sign tells the top edge from the bottom
        // one.
        const bool top = v.position.y > 0;
        EXPECT_EQ(v.color.r, top ? 255 : 0);
        EXPECT_EQ(v.color.b, top ? 0 : 255);
    }
}

// With no width or height the lowest and highest positions are equal, so a plain blend factor
// would be 0 / 0. Both gradients must fall back to their first colour instead.
TEST_F(UIEffectsTest, FlatMeshGetsTheFirstColourNotNaN) {
    auto* img = Child("Flat", nullptr, {0, 0})->gameObject()->AddComponent<Image>();
    auto* v = img->gameObject()->AddComponent<GradientTopToBottom>();
    auto* h = img->gameObject()->AddComponent<Gradient>();
    v->topColor = Color32(10, 20, 30, 255);
    h->leftColor = Color32(1, 2, 3, 255);
    img->Rebuild();
    for (const UIVertex& vx : img->vertices()) EXPECT_EQ(vx.color.r, 1);  // the horizontal one runs last
    // With the horizontal gradient off, the vertical one's result is no longer overwritten and can
    // be checked by itself.
    h->set_enabled(false);
    img->Rebuild();
    for (const UIVertex& vx : img->vertices()) EXPECT_EQ(vx.color.r, 10);
}

TEST_F(UIEffectsTest, HorizontalGradientRunsLeftToRightAcrossGlyphs) {
    Text* t = MakeText("ABCDE", TextAnchor::MiddleLeft);
    auto* g = t->gameObject()->AddComponent<Gradient>();
    g->leftColor = Color32(0, 0, 0, 255);
    g->rightColor = Color32(200, 0, 0, 255);
    t->Rebuild();
    // Starting below zero lets the first glyph pass with a red of 0.
    int prev = -1;
    for (size_t i = 0; i + 3 < t->vertices().size(); i += 4) {
        EXPECT_GE(t->vertices()[i].color.r, prev);
        prev = t->vertices()[i].color.r;
    }
    EXPECT_EQ(t->vertices().front().color.r, 0);
}

TEST_F(UIEffectsTest, LetterSpacingKeepsTheAlignment) {
    // Spacing 10 at size 40: 4 units per letter.
    struct Case {
        TextAnchor anchor;
        std::vector<float> moves;  // of "Hello" on the second line
    } cases[] = {
        {TextAnchor::MiddleCenter, {-8, -4, 0, 4, 8}},
        {TextAnchor::MiddleLeft, {0, 4, 8, 12, 16}},
        {TextAnchor::MiddleRight, {-16, -12, -8, -4, 0}},
    };
    // In a line of n letters, letter j moves by 4 * j when aligned left, 4 * (j - (n - 1)) when
    // aligned right and 4 * (j - (n - 1) / 2) when centred. For "Hello" centred, j = 0 gives 4 *
    // (0 - 2) = -8.
    for (const Case& c : cases) {
        Text* t = MakeText("Hi\nHello", c.anchor);
        t->Rebuild();
        // Taken before the component exists, because the next Rebuild replaces these positions.
        auto before = GlyphX(t);
        auto* ls = t->gameObject()->AddComponent<UILetterSpacing>();
        ls->set_spacing(10);
        t->Rebuild();
        auto after = GlyphX(t);
        // "Hi" and the line break take indexes 0 to 2, so "Hello" starts at 3. Its letters count
        // from j = 0 again, since each line is spread on its own.
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR(after[3 + k] - before[3 + k], c.moves[static_cast<size_t>(k)], 1e-3f)
                << "anchor " << static_cast<int>(c.anchor) << " char " << k;
        Object::DestroyImmediate(t->gameObject());
    }
}

TEST_F(UIEffectsTest, LetterSpacingPassesOverTagsAndCountsSpaces) {
    // "a<b>b</b> c": counted letters a, b, space, c (j = 0..3), centred: n = 4.
    Text* t = MakeText("a<b>b</b> c", TextAnchor::MiddleCenter);
    t->Rebuild();
    auto before = GlyphX(t);
    auto* ls = t->gameObject()->AddComponent<UILetterSpacing>();
    ls->useRichText = true;
    ls->set_spacing(10);
    t->Rebuild();
    auto after = GlyphX(t);
    // Indexes count the tag characters too: 'a' is 0, 'b' is 4 and 'c' is 10. The presence checks
    // matter because operator[] on a map would quietly add a missing glyph at position 0.
    ASSERT_EQ(after.count(0), 1u);
    ASSERT_EQ(after.count(4), 1u);
    ASSERT_EQ(after.count(10), 1u);
    // The middle of four letters is j = 1.5, so 'a' moves 4 * (0 - 1.5) = -6, 'b' -2 and 'c', at j
    // = 3, +6.
    EXPECT_NEAR(after[0] - before[0], -6.0f, 1e-3f);
    EXPECT_NEAR(after[4] - before[4], -2.0f, 1e-3f);
    EXPECT_NEAR(after[10] - before[10], 6.0f, 1e-3f);
}

TEST_F(UIEffectsTest, LetterSpacingOnEmptyOrMalformedRichTextDoesNoHarm) {
    for (const char* s : {"", "<b>open", "<color=>x</color>", "<size=12>a", "\n\n"}) {
        Text* t = MakeText(s, TextAnchor::MiddleCenter);
        auto* ls = t->gameObject()->AddComponent<UILetterSpacing>();
        ls->useRichText = true;
        ls->set_spacing(20);
        t->Rebuild();
        for (const UIVertex& v : t->vertices()) EXPECT_TRUE(std::isfinite(v.position.x)) << s;
        Object::DestroyImmediate(t->gameObject());
    }
    // "<b>open" is literal text (unclosed): its tag still takes no space, "open" is spread from j = 0.
    Text* t = MakeText("<b>open", TextAnchor::MiddleLeft);
    t->Rebuild();
    auto before = GlyphX(t);
    auto* ls = t->gameObject()->AddComponent<UILetterSpacing>();
    ls->useRichText = true;
    ls->set_spacing(10);
    t->Rebuild();
    auto after = GlyphX(t);
    EXPECT_NEAR(after[0] - before[0], 0.0f, 1e-3f);   // '<' of the tag stays
    EXPECT_NEAR(after[3] - before[3], 0.0f, 1e-3f);   // 'o'
    // 'n' is the fourth letter of "open", so j = 3 and it moves 3 * 4 = 12.
    EXPECT_NEAR(after[6] - before[6], 12.0f, 1e-3f);  // 'n'
}

// A line of 60,000 characters inside one tag, and a tag left open to the end of
// such a line: the tags are found in one pass (a backtracking pattern matcher
// recursed once per character and overflowed the stack).
TEST_F(UIEffectsTest, LetterSpacingFindsTagsOnVeryLongLines) {
    const std::string inside(60000, 'x');
    for (const std::string& s : {"a<color=" + inside + ">b", "a<size=" + inside + "b"}) {
        Text* t = MakeText(s, TextAnchor::MiddleLeft);
        // Wrapping in the 600 wide box would split the text into many lines, and the letter count
        // starts again on each one.
        t->set_horizontalOverflow(HorizontalWrapMode::Overflow);
        t->Rebuild();
        auto before = GlyphX(t);
        auto* ls = t->gameObject()->AddComponent<UILetterSpacing>();
        ls->useRichText = true;
        ls->set_spacing(10);
        t->Rebuild();
        auto after = GlyphX(t);
        const int last = static_cast<int>(s.size()) - 1;  // 'b'
        ASSERT_EQ(after.count(last), 1u);
        // Closed: the whole tag takes no space, so 'b' is the second counted letter.
        // Open to the end: every character counts, 'b' is the last of them.
        const float expected = s[1] == '<' && s[2] == 'c' ? 4.0f : 4.0f * static_cast<float>(last);
        // In the open case the text is 7 + 60000 + 1 characters long, so 'b' has index 60007 and
        // moves 240028 units.
        EXPECT_NEAR(after[last] - before[last], expected, 1e-2f);
        Object::DestroyImmediate(t->gameObject());
    }
}

TEST_F(UIEffectsTest, LetterSpacingWithoutATextWarnsAndLeavesTheMesh) {
    auto* img = Child("Img", nullptr, {10, 10})->gameObject()->AddComponent<Image>();
    img->gameObject()->AddComponent<UILetterSpacing>()->set_spacing(50);
    img->Rebuild();
    EXPECT_TRUE(log->Contains("LetterSpacing: Missing Text component", LogType::Warning));
    // The left edge of a 10 wide image stays at -5, so the spacing of 50 moved nothing.
    EXPECT_FLOAT_EQ(img->vertices()[0].position.x, -5.0f);
}

TEST_F(UIEffectsTest, ClipSwitchesSharedMaterialsOnceAndKeepsTheFirstRectangle) {
    RectTransform* panel = Child("Panel", nullptr, {200, 100}, {0, 0});
    SceneObject* model = SceneObject::Create("Model");
    auto* r = model->AddComponent<MeshRenderer>();
    Material mat(Shader::Find("Standard"));
    // The renderer shares this very material, so the changes Clip makes can be read from mat
    // directly.
    r->set_sharedMaterial(&mat);
    auto* clip = panel->gameObject()->AddComponent<UGUIClip>();
    clip->replaceShader.emplace_back(Shader::Find("Standard_Clip"));
    // The result is the number of materials switched to a replacement shader.
    EXPECT_EQ(clip->Clip(model), 1);
    EXPECT_EQ(mat.shader()->name(), "Standard_Clip");
    Vector3 corners[4];
    // The corners are stored before the panel moves: 0 is the bottom left and 2 the top right.
    // They serve as the expected rectangle for both calls to Clip.
    panel->GetWorldCorners(corners);
    EXPECT_FLOAT_EQ(mat.GetFloat("_MinX"), corners[0].x);
    EXPECT_FLOAT_EQ(mat.GetFloat("_MaxY"), corners[2].y);
    panel->set_anchoredPosition({300, 300});
    // The material already has the clip shader, so nothing is switched and _MinX keeps its old
    // value although the panel has moved.
    EXPECT_EQ(clip->Clip(model), 0);
    EXPECT_FLOAT_EQ(mat.GetFloat("_MinX"), corners[0].x);
}

TEST_F(UIEffectsTest, PostProcessingCopiesTheEffectAndPassesThroughWithoutOne) {
    auto* cam = SceneObject::Create("Cam");
    auto* pp = cam->AddComponent<UGUIPostProcessing>();
    RenderTexture src(4, 4), dst(4, 4);
    src.Fill(Color(0.2f, 0.4f, 0.6f, 1));
    // No effect is set here, so the source picture must reach the target unchanged.
    pp->OnRenderImage(&src, &dst);
    EXPECT_NEAR(dst.GetPixel(1, 1).g, 0.4f, 0.01f);

    Material effect(Shader::Find("Unlit/Color"));
    auto* pp2 = SceneObject::Create("Cam2")->AddComponent<UGUIPostProcessing>();
    pp2->effect = &effect;
    MaterialProcessData d;
    d.name = "_Color";
    d.type = EMaterialProcessData::Color;
    d.color = Color(1, 0, 0, 1);
    MaterialProcessData missing;
    // An entry with a name the material is not expected to know; it must not stop _Color, listed
    // before it, from being applied.
    missing.name = "_Nope";
    pp2->valList = {d, missing};
    pp2->SetValue();
    // The values go into the component's own instance, which must exist after SetValue. Writing to
    // the shared effect would recolour everything else that uses it.
    ASSERT_NE(pp2->instanceEffect(), nullptr);
    EXPECT_EQ(pp2->instanceEffect()->GetColor("_Color"), Color(1, 0, 0, 1));
    EXPECT_EQ(effect.GetColor("_Color"), Color::white);  // the shared effect is untouched
}

TEST_F(UIEffectsTest, RenderTextureIsShownInTheRawImageAndZeroSizeIsRefused) {
    SceneObject* o = SceneObject::Create("Rtt");
    auto* drt = o->AddComponent<DynamicRenderTexture>();
    auto* raw = Child("Raw", nullptr, {64, 64})->gameObject()->AddComponent<RawImage>();
    auto* rtt = o->AddComponent<UGUIRtt>();
    // The raw image sits on another object; the texture comes from the DynamicRenderTexture beside
    // the UGUIRtt.
    EXPECT_TRUE(rtt->SetImage(raw));
    EXPECT_EQ(raw->texture(), drt->RenderTextureTemp());

    SceneObject* bad = SceneObject::Create("Bad");
    bad->SetActive(false);  // so the size is set before it wakes
    auto* zero = bad->AddComponent<DynamicRenderTexture>();
    // The height is not set, so the 256 in the expected message is its default.
    zero->width = 0;
    bad->SetActive(true);
    EXPECT_EQ(zero->RenderTextureTemp(), nullptr);
    // Exactly one complaint, even though the texture was also asked for after waking.
    EXPECT_EQ(CountLog("render texture of 0 x 256 cannot be made"), 1);
}

}  // namespace
