/*
 * Checks the UI layout helpers by building small object trees, running one helper and comparing
 * the resulting positions, sizes, texts or active flags with hand-worked numbers. Helpers that act
 * at once are read straight after the call, while the counting animation and the recycling grid
 * are read after stepping frames. The grid tests share a fixture that records which data index
 * each cell was last given, so they can compare a cell's data with its place as the content
 * scrolls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "Engine/Core/Log.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/LayoutGroup.h"
#include "Engine/UI/ScrollRect.h"
#include "Engine/UI/Text.h"
#include "TessorCode/UI/CalRectTranformSize.h"
#include "TessorCode/UI/CalTextSize.h"
#include "TessorCode/UI/InfinityGridLayoutGroup.h"
#include "TessorCode/UI/UGUISortChild.h"
#include "TessorCode/UI/UGUITool.h"
#include "Tests/Engine/UI/UITestFixture.h"

using namespace engine;
using namespace Tessor;

namespace {

class UILayoutToolsTest : public engine::test::UITest {};

// Neighbouring positions differ by the child's own extent, 100 across or 40 down, so the space of
// 10 does not widen the gaps. In the first case it shows up as the start offset: 10, 110, 210. In
// the centred case the row starts at minus half the total width, -(3 * 100) / 2 = -150, and the 10
// leaves no trace.
TEST_F(UILayoutToolsTest, SortPlacesChildrenByTypeAndDirection) {
    struct Case {
        UGUISortChild::LayoutDirection dir;
        UGUISortChild::LayoutType type;
        int count;
        Vector2 size;
        std::vector<float> expected;
    } cases[] = {
        {UGUISortChild::LayoutDirection::Horizontal,
         UGUISortChild::LayoutType::Up,
         3,
         {100, 20},
         {10, 110, 210}},
        {UGUISortChild::LayoutDirection::Horizontal,
         UGUISortChild::LayoutType::Center,
         3,
         {100, 20},
         {-150, -50, 50}},
        {UGUISortChild::LayoutDirection::Vertical, UGUISortChild::LayoutType::Up, 2, {20, 40}, {-25, -65}},
    };
    for (const Case& c : cases) {
        RectTransform* box = Child("Box", nullptr, {400, 400});
        std::vector<RectTransform*> kids;
        for (int i = 0; i < c.count; ++i) kids.push_back(Child("K", box, c.size));
        auto* sort = box->gameObject()->AddComponent<UGUISortChild>();
        sort->direction = c.dir;
        sort->layoutType = c.type;
        sort->space = 10;
        sort->Sort();
        for (int i = 0; i < c.count; ++i) {
            const Vector2 p = kids[static_cast<size_t>(i)]->anchoredPosition();
            // Horizontal cases are compared on x and vertical ones on y; the other coordinate goes
            // unchecked.
            EXPECT_FLOAT_EQ(c.dir == UGUISortChild::LayoutDirection::Horizontal ? p.x : p.y,
                            c.expected[static_cast<size_t>(i)]);
        }
    }
}

// The width becomes 30 + 50 = 80. The inactive child is 1000 wide so that counting it by mistake
// could not go unnoticed, and the height of 77 has to survive because just the width flag is set
// here.
TEST_F(UILayoutToolsTest, SizeContainerSumsOnlyTheEnabledAxisAndSkipsInactive) {
    RectTransform* box = Child("Box", nullptr, {1, 77});
    Child("A", box, {30, 10});
    Child("B", box, {50, 10});
    Child("Hidden", box, {1000, 10})->gameObject()->SetActive(false);
    auto* cal = box->gameObject()->AddComponent<CalRectTranformSize>();
    cal->isSizeWidth = true;
    cal->ignoreInActive = true;
    cal->CalSize();
    EXPECT_FLOAT_EQ(box->sizeDelta().x, 80.0f);
    EXPECT_FLOAT_EQ(box->sizeDelta().y, 77.0f);
}

TEST_F(UILayoutToolsTest, RefreshChildShowsTheDataRowsAndHidesTheRest) {
    RectTransform* list = Child("List", nullptr, {100, 500});
    for (int i = 0; i < 5; ++i) Child("Row", list, {100, 20});
    std::vector<int> calls;
    // The callback runs for all five existing rows, including the three that end up hidden, so a
    // callback that indexes its data must check the index against the data count itself.
    UGUITool::RefreshChild(2, list, [&](SceneObject*, int i) { calls.push_back(i); });
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 2, 3, 4}));
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(list->GetChild(i)->gameObject()->activeSelf(), i < 2);
    // Asking for more rows than exist grows the list from 5 to 7 and switches the added ones on. A
    // null callback is accepted.
    UGUITool::RefreshChild(7, list, nullptr);
    EXPECT_EQ(list->childCount(), 7u);
    EXPECT_TRUE(list->GetChild(6)->gameObject()->activeSelf());
}

TEST_F(UILayoutToolsTest, RefreshPropertyWritesSevenDigitPercentagesAndArrows) {
    RectTransform* row = Child("Row", nullptr, {100, 20});
    Child("Origin", row, {50, 20})->gameObject()->AddComponent<Text>();
    Child("Up", row, {50, 20})->gameObject()->AddComponent<Text>();
    SceneObject* up = Child("ArrowImgUp", row, {5, 5})->gameObject();
    SceneObject* down = Child("ArrowImgDown", row, {5, 5})->gameObject();
    std::vector<SceneObject*> rows{row->gameObject()};
    auto text = [&](const char* n) { return row->Find(n)->gameObject()->GetComponent<Text>()->text(); };
    // 0.3f is not exactly three tenths, so getting exactly "30%" depends on the conversion
    // dropping the float's trailing noise digits. The up arrow shows because 0.3 is above 0.25.
    UGUITool::RefreshProperty(rows, 0, "攻击", 0.25f, 0.3f, false);
    EXPECT_EQ(text("Origin"), "攻击25%");
    EXPECT_EQ(text("Up"), "30%");
    EXPECT_TRUE(up->activeSelf());
    EXPECT_FALSE(down->activeSelf());
    // With the last argument true, a fixed text replaces the second percentage and both arrows go
    // off, although 0.5 and 0.3 differ.
    UGUITool::RefreshProperty(rows, 0, "攻击", 0.5f, 0.3f, true);
    EXPECT_EQ(text("Up"), "满级");
    EXPECT_FALSE(up->activeSelf());
    EXPECT_FALSE(down->activeSelf());
}

TEST_F(UILayoutToolsTest, AnimationNumAlwaysEndsOnTheNewScore) {
    struct Case {
        int from, to;
    } cases[] = {{0, 100}, {100, 40}, {5, 5}};
    // Covers counting up, counting down and no change. The 45 frames outlast the 0.5 s animation,
    // so the last sample must be the exact target and not a rounded value near it. The samples may
    // repeat but must not turn back, and the first must differ from the target unless both scores
    // are equal.
    for (const Case& c : cases) {
        auto* t = Child("Score", nullptr, {100, 20})->gameObject()->AddComponent<Text>();
        t->StartRoutine(UGUITool::AnimationNum(t, c.from, c.to, 0.5f));
        std::vector<int> shown;
        for (int i = 0; i < 45; ++i) {
            Step(1);
            shown.push_back(std::stoi(t->text()));
        }
        EXPECT_EQ(shown.back(), c.to) << c.from << " -> " << c.to;
        if (c.from != c.to) {
            EXPECT_NE(shown.front(), c.to) << "counts, not jumps";
            for (size_t i = 1; i < shown.size(); ++i)
                EXPECT_TRUE(c.to > c.from ? shown[i] >= shown[i - 1] : shown[i] <= shown[i - 1]);
        }
    }
}

TEST_F(UILayoutToolsTest, CalTextSizeSumsWholePixelAdvances) {
    RectTransform* box = Child("Label", nullptr, {10, 30});
    auto* t = box->gameObject()->AddComponent<Text>();
    t->set_fontSize(27);
    t->set_text("Width");
    const Font* f = t->usedFont();
    int expected = 0;
    // Rounding happens per glyph, before summing. Three advances of 10.4 would give 10 + 10 + 10 =
    // 30, whereas rounding their total of 31.2 would give 31, so moving the rounding outside the
    // loop changes the expected width.
    for (char c : std::string("Width")) expected += static_cast<int>(std::lround(f->Glyph(c, 27).advance));
    EXPECT_FLOAT_EQ(CalTextSize::CalSize(box, t), static_cast<float>(expected));
    EXPECT_FLOAT_EQ(box->rect().width, static_cast<float>(expected));
    EXPECT_TRUE(log->Contains("计算文字的长度 " + std::to_string(expected)));
    // A null text component yields -1 and an error line instead of a width, so callers can tell
    // failure from an empty label's size.
    EXPECT_FLOAT_EQ(CalTextSize::CalSize(box, nullptr), -1.0f);
    EXPECT_TRUE(log->Contains("CalTextSize", LogType::Error));
}

// Grid fixture: the update callback stores the latest data index per cell in `shown`, overwriting
// the earlier one when a cell is recycled. Reading a cell that was never reported through
// operator[] gives 0, which looks the same as real index 0.
class GridTest : public UILayoutToolsTest {
protected:
    // A scroll view whose content holds one row template in a grid of `columns`.
    InfinityGridLayoutGroup* MakeGrid(int columns, float viewHeight = 200) {
        RectTransform* view = Child("View", nullptr, {300, viewHeight});
        auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
        RectTransform* content = Child("Content", view, {300, 100});
        // Anchors and pivot sit at the top left, so a larger anchored y moves the content up and
        // brings later rows into view. The scroll offsets in the tests rely on this.
        content->set_anchorMin({0, 1});
        content->set_anchorMax({0, 1});
        content->set_pivot({0, 1});
        scroll->content = content;
        Child("Cell", content, {100, 50});
        auto* grid = content->gameObject()->AddComponent<GridLayoutGroup>();
        grid->cellSize = {100, 50};
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = columns;
        auto* g = content->gameObject()->AddComponent<InfinityGridLayoutGroup>();
        g->offsetHeight = 0;
        g->onUpdateBack = [this](int index, Transform* child) { shown[child] = index; };
        return g;
    }
    std::map<Transform*, int> shown;
};

// Eight items in three columns round up to three rows, the last holding two, and the content
// height is 3 * 50 = 150. The 200 high view has room for four rows, so every item gets a cell of
// its own.
TEST_F(GridTest, EightItemsInThreeColumnsTakeThreeRows) {
    InfinityGridLayoutGroup* g = MakeGrid(3);
    g->Init(8);
    Step(20);
    ASSERT_TRUE(g->hasInit);
    EXPECT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->transform()->childCount(), 8u);
    EXPECT_FLOAT_EQ(static_cast<RectTransform*>(g->transform())->sizeDelta().y, 150.0f);
    EXPECT_EQ(shown.size(), 8u);
}

TEST_F(GridTest, ScrollingRecyclesTheTopRowWithTheNextDataRows) {
    // Two rows in view: a pool of four rows (the margin row and the three rows a
    // view 100 high can straddle).
    InfinityGridLayoutGroup* g = MakeGrid(2, 100);
    g->Init(1000);
    Step(20);
    ASSERT_TRUE(g->hasInit);
    auto* content = static_cast<RectTransform*>(g->transform());
    ASSERT_EQ(content->childCount(), 8u);
    EXPECT_EQ(g->realIndex, 7);
    // At offset 125 the view spans 125 to 225 and touches rows 2, 3 and 4. Row 1 stays as the
    // margin above, so just row 0 moves to the bottom, and the shown items run from 2 (row 1) to 9
    // (row 4).
    content->set_anchoredPosition(content->anchoredPosition() + Vector2(0, 125));  // 2.5 rows up
    // The callback is driven by hand with a zero argument; the outcome follows from the content's
    // position, which is why the same call gives different indexes before and after moving back.
    g->ScrollCallback({0, 0});
    EXPECT_EQ(g->realIndexUp, 2);  // one row recycled: data items 2..9 are shown
    EXPECT_EQ(g->realIndex, 9);
    std::set<int> indexes;
    for (auto& r : g->children) indexes.insert(shown[r.TryGet()]);
    EXPECT_EQ(indexes, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    // The recycled row sits one row below the previous last one.
    EXPECT_FLOAT_EQ(g->children.back()->anchoredPosition().y, g->children[5]->anchoredPosition().y - 50.0f);
    content->set_anchoredPosition(content->anchoredPosition() - Vector2(0, 125));
    g->ScrollCallback({0, 0});
    EXPECT_EQ(g->realIndexUp, 0);
    EXPECT_EQ(g->realIndex, 7);
}

TEST_F(GridTest, ASecondInitRestoresTheFirstPlacementAndStartsAtRowZero) {
    InfinityGridLayoutGroup* g = MakeGrid(2, 100);
    g->Init(1000);
    Step(20);
    auto* content = static_cast<RectTransform*>(g->transform());
    const Vector2 startPos = content->anchoredPosition();
    std::map<Transform*, Vector2> firstPlaces;
    for (auto& c : g->children) firstPlaces[c.TryGet()] = c->anchoredPosition();
    // 400 is eight rows of 50, far enough that cells have been recycled and moved before the
    // second Init.
    content->set_anchoredPosition(startPos + Vector2(0, 400));
    g->ScrollCallback({0, 0});
    ASSERT_GT(g->realIndexUp, 0);
    // Clearing the record makes the checks below depend on callbacks from the second Init;
    // leftovers from the first run could otherwise pass for fresh data.
    shown.clear();
    g->Init(30);
    Step(20);
    EXPECT_EQ(content->anchoredPosition(), startPos);
    EXPECT_EQ(g->realIndexUp, 0);
    EXPECT_EQ(g->realIndex, 7);
    for (size_t i = 0; i < g->children.size(); ++i) {
        Transform* c = g->children[i].TryGet();
        EXPECT_EQ(shown[c], static_cast<int>(i));
        // Places are looked up by cell, so a cell must return to the very spot it had after the
        // first Init, not merely to some valid grid position.
        EXPECT_EQ(g->children[i]->anchoredPosition(), firstPlaces[c]);
    }
    // 30 items in two columns make 15 rows, so the height must shrink from that of the 1000 items
    // to 750.
    EXPECT_FLOAT_EQ(content->sizeDelta().y, 15 * 50.0f);
}

// A column count of 0 cannot divide items into rows, so it is treated as 1: three items give three
// rows, with a warning in the log.
TEST_F(GridTest, ColumnCountZeroWarnsAndCountsAsOne) {
    InfinityGridLayoutGroup* g = MakeGrid(0);
    g->Init(3);
    Step(20);
    EXPECT_TRUE(log->Contains("column count of 0", LogType::Warning));
    EXPECT_EQ(g->RowCount(), 3);
}

}  // namespace
