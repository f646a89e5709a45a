// The race's screens at the three shapes of phone and tablet screens (9:16,
// 9:19.5, 3:4): every box on the screen, the result screen's boxes apart from
// one another and from the ranking rows, and every text fitting its box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/Application.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Screen.h"
#include "Engine/Serialize/SceneManager.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Text.h"
#include "Game/TankWheel.h"
#include "Game/UIResult.h"
#include "Game/UIStart.h"
#include "TessorCode/UI/UIBasicsMa.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

namespace {

struct ScreenBox {
    std::string name;
    RectTransform* rt;
    float x0, y0, x1, y1;  // screen pixels
};

ScreenBox ScreenBoxOf(const std::string& name, Transform* t) {
    auto* rt = dynamic_cast<RectTransform*>(t);
    ScreenBox b{name, rt, 0, 0, 0, 0};
    if (!rt) return b;
    Vector3 c[4];
    rt->GetWorldCorners(c);
    b.x0 = c[0].x;
    b.y0 = c[0].y;
    b.x1 = c[2].x;
    b.y1 = c[2].y;
    return b;
}

bool ScreenBoxesOverlap(const ScreenBox& a, const ScreenBox& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

class ScreenLayoutTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Application::SetDataPath(std::string(TANK_SOURCE_DIR) + "/Assets");
    }
    void TearDown() override {
        Screen::SetSize(720, 1280);
        Tessor::UIBasicsMa::Reset();
        EngineTest::TearDown();
    }
    // The text fits its box at its font size (in the canvas's own units).
    static void ExpectFits(Text* text, const std::string& content, const std::string& where) {
        ASSERT_NE(text, nullptr) << where;
        text->set_text(content);
        Rect r = text->rectTransform()->rect();
        EXPECT_LE(text->preferredWidth(), r.width + 0.5f) << where << ": '" << content << "'";
        EXPECT_LE(text->preferredHeight(), r.height + 0.5f) << where << ": '" << content << "'";
    }
};

TEST_F(ScreenLayoutTest, ResultAndRankingKeepApartAndInsideAtEveryAspect) {
    ASSERT_TRUE(SceneManager::LoadScene("Race"));
    StepSeconds(1.0f);
    SceneObject::FindObjectOfType<TankWheel>()->Death();
    Step(2);
    UIStart* start = Tessor::UIBasicsMa::GetUI<UIStart>();
    UIResult* result = Tessor::UIBasicsMa::GetUI<UIResult>();
    ASSERT_TRUE(start && result);
    result->mBtnNext->gameObject()->SetActive(true);  // as after a finish
    struct Shape {
        const char* name;
        int w, h;
    };
    for (Shape s : {Shape{"9:16", 1080, 1920}, Shape{"9:19.5", 1080, 2340}, Shape{"3:4", 1536, 2048}}) {
        SCOPED_TRACE(s.name);
        Screen::SetSize(s.w, s.h);
        Canvas::ForceUpdateCanvases();
        std::vector<ScreenBox> shown;
        for (const char* n : {"Title", "Place", "Time", "Best", "Continue", "Next"})
            shown.push_back(ScreenBoxOf(n, result->transform()->Find(n)));
        std::vector<ScreenBox> rows;
        for (const UIStart::Ranking& r : start->ranks)
            rows.push_back(ScreenBoxOf(r.rt->gameObject()->name(), r.rt.TryGet()));
        ScreenBox hint = ScreenBoxOf("Hint", start->mHint->transform());
        std::vector<ScreenBox> all = shown;
        all.insert(all.end(), rows.begin(), rows.end());
        all.push_back(hint);
        for (const ScreenBox& b : all) {
            ASSERT_NE(b.rt, nullptr) << b.name;
            EXPECT_GE(b.x0, 0.0f) << b.name;
            EXPECT_GE(b.y0, 0.0f) << b.name;
            EXPECT_LE(b.x1, static_cast<float>(s.w)) << b.name;
            EXPECT_LE(b.y1, static_cast<float>(s.h)) << b.name;
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            for (size_t k = i + 1; k < shown.size(); ++k)
                EXPECT_FALSE(ScreenBoxesOverlap(shown[i], shown[k])) << shown[i].name << " and " << shown[k].name;
            for (const ScreenBox& row : rows)
                EXPECT_FALSE(ScreenBoxesOverlap(shown[i], row)) << shown[i].name << " covers ranking " << row.name;
        }
        for (const ScreenBox& row : rows) EXPECT_FALSE(ScreenBoxesOverlap(row, hint)) << row.name << " and the hint";

        // The longest texts each box holds.
        ExpectFits(result->mTitle.TryGet(), "GAME OVER", "Title");
        ExpectFits(result->mTitle.TryGet(), "FINISHED!", "Title");
        ExpectFits(result->mPlace.TryGet(), "Place 4 of 4", "Place");
        ExpectFits(result->mPlace.TryGet(), "Out of the race", "Place");
        ExpectFits(result->mTime.TryGet(), "Time 288.8 s", "Time");
        ExpectFits(result->mBest.TryGet(), "New best time!", "Best");
        ExpectFits(result->mBest.TryGet(), "Best 288.8 s", "Best");
        for (const char* b : {"Continue", "Next"}) {
            auto* label = result->transform()->Find(b)->GetComponentInChildren<Text>();
            ExpectFits(label, label ? label->text() : "", b);
        }
        for (const UIStart::Ranking& r : start->ranks) {
            auto* label = r.rt->GetComponentInChildren<Text>();
            ASSERT_NE(label, nullptr);
            label->set_fontSize(start->leaderFontSize);
            ExpectFits(label, "4 Yellow", "ranking row");
        }
        ExpectFits(start->mHint.TryGet(), start->mHint->text(), "Hint");
    }
}

}  // namespace
