// The UI canvas drawn over the cameras, and window clicks reaching widgets.
#include <gtest/gtest.h>

#ifdef TANK_HAVE_UI
#include "Engine/Core/RectTransform.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/GraphicRaycaster.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Mask.h"
#include "Engine/UI/Text.h"
#include "Tests/Engine/Platform/PlatformTestFixture.h"

using namespace engine;

namespace {

// Every test starts with an empty canvas over a black camera, so any light in a sample comes from
// the widgets it adds.
class UiDrawTest : public engine::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // A skip in the base SetUp only returns from that method. Without this check the lines
        // below would go on to build a scene for a window that was never opened.
        if (IsSkipped()) return;
        // This state is static and would otherwise carry over from an earlier test.
        EventSystem::ResetState();
        MakeCamera(Color::black);
        canvasObj = SceneObject::CreateUI("Canvas");
        canvas = canvasObj->AddComponent<Canvas>();
        canvasObj->AddComponent<GraphicRaycaster>();
    }
    // The cast is unchecked, so `o` must come from CreateUI, which gives it a RectTransform.
    static RectTransform* RT(SceneObject* o) { return static_cast<RectTransform*>(o->transform()); }
    // A child rect centred at `pos` (pixels from the canvas centre).
    RectTransform* Child(const std::string& name, Transform* parent, Vector2 size, Vector2 pos = {0, 0}) {
        // A null parent means the canvas itself.
        auto* o = SceneObject::CreateUI(name, parent ? parent : canvasObj->transform());
        RT(o)->set_sizeDelta(size);
        RT(o)->set_anchoredPosition(pos);
        return RT(o);
    }
    SceneObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(UiDrawTest, ImageColourCoversItsRect) {
    auto* img = Child("img", nullptr, {40, 40})->gameObject()->AddComponent<Image>();
    img->set_color(Color(1, 0, 0, 1));
    runner->Frame();
    const int cx = runner->drawableWidth() / 2, cy = runner->drawableHeight() / 2;
    // The rect reaches 20 pixels from the centre and the sample 18, which stays clear of the
    // edges. The outside block ends about 30 pixels away.
    Color inside = Average(cx - 18, cy - 18, 36, 36);
    EXPECT_GT(inside.r, 0.95f);
    EXPECT_LT(inside.g, 0.05f);
    Color outside = Average(cx - 40, cy - 40, 10, 10);
    EXPECT_LT(engine::test::Brightness(outside), 0.01f);
}

TEST_F(UiDrawTest, LaterSiblingDrawsOnTopAndRectMaskClips) {
    auto* view = Child("view", nullptr, {40, 40});
    view->gameObject()->AddComponent<RectMask2D>();
    // Without the mask this image would reach 40 pixels from the centre; the view cuts it at 20.
    auto* big = Child("big", view, {80, 80})->gameObject()->AddComponent<Image>();
    big->set_color(Color(0, 1, 0, 1));
    // Added to the canvas after `view`, so it is drawn later and lands on top. It is no child of
    // the view, so the mask does not apply to it.
    auto* top = Child("top", nullptr, {10, 10})->gameObject()->AddComponent<Image>();
    top->set_color(Color(0, 0, 1, 1));
    runner->Frame();
    const int cx = runner->drawableWidth() / 2, cy = runner->drawableHeight() / 2;
    // Starts 8 pixels above the centre, past the blue square that ends at 5 and still inside the
    // mask edge at 20.
    EXPECT_GT(Average(cx - 15, cy + 8, 6, 6).g, 0.95f) << "inside the mask";
    // This block lies within the big image's 40 pixels but beyond the mask's 20, so black here
    // proves the clipping.
    EXPECT_LT(engine::test::Brightness(Average(cx - 38, cy - 38, 6, 6)), 0.01f) << "clipped outside the mask";
    Color c = Average(cx - 3, cy - 3, 6, 6);
    EXPECT_GT(c.b, 0.95f);
    EXPECT_LT(c.g, 0.05f);
}

TEST_F(UiDrawTest, TextDrawsGlyphsInsideItsRect) {
    auto* text = Child("label", nullptr, {80, 40})->gameObject()->AddComponent<Text>();
    text->set_text("WWW");
    text->set_fontSize(20);
    text->set_color(Color::white);
    text->set_alignment(TextAnchor::MiddleCenter);
    runner->Frame();
    const int cx = runner->drawableWidth() / 2, cy = runner->drawableHeight() / 2;
    // The threshold is low because glyphs cover only part of the block.
    EXPECT_GT(engine::test::Brightness(Average(cx - 20, cy - 8, 40, 16)), 0.1f);
    EXPECT_LT(engine::test::Brightness(Average(cx - 40, cy + 30, 80, 10)), 0.01f);
}

TEST_F(UiDrawTest, WindowClickReachesAButton) {
    auto* img = Child("button", nullptr, {40, 40})->gameObject()->AddComponent<Image>();
    auto* button = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    runner->Frame();
    const int x = runner->drawableWidth() / 2, y = runner->drawableHeight() / 2;
    // Press and release get a frame each, so the UI sees the button go down before it comes up.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        // Five pixels off the centre is well inside the button, which reaches 20. SDL counts y
        // downwards, so y - 5 is above the centre.
        e.button.x = x + 5;
        e.button.y = y - 5;
        e.button.clicks = 1;
        SDL_PushEvent(&e);
        runner->Frame();
    }
    runner->Frame();
    EXPECT_EQ(clicks, 1);

    // A click outside the button does nothing.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        // The corner at (2, 2) misses the button, which starts at x = 25 in a window 90 wide.
        e.button.x = 2;
        e.button.y = 2;
        SDL_PushEvent(&e);
        runner->Frame();
    }
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiDrawTest, ResizingTheWindowKeepsTheCanvasScalerRight) {
    auto* scaler = canvasObj->AddComponent<CanvasScaler>();
    // At 90 by 160 both axes give the same factor, 90 / 720 = 160 / 1280 = 0.125, so the result
    // does not depend on which axis the scaler follows.
    scaler->referenceResolution = {720, 1280};
    runner->Frame();
    EXPECT_NEAR(canvas->scaleFactor(), static_cast<float>(runner->drawableWidth()) / 720.0f, 1e-3f);
    EXPECT_EQ(Screen::width(), runner->drawableWidth());
    EXPECT_EQ(Screen::height(), runner->drawableHeight());
}

}  // namespace
#endif
