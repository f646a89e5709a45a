// The recycling grid scrolling sideways (a grid constrained to a row count or
// unconstrained): items fill columns top to bottom, only the columns that fit
// the view are made, and columns entering the view are refilled by index.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Serialize/Instantiate.h"
#include "Engine/Serialize/SceneFile.h"
#include "Engine/UI/LayoutGroup.h"
#include "Engine/UI/ScrollRect.h"
#include "TessorCode/UI/InfinityGridLayoutGroup.h"
#include "Tests/Engine/UI/UITestFixture.h"

using namespace engine;
using namespace Tessor;
using Constraint = GridLayoutGroup::Constraint;

namespace {

constexpr float kCellW = 100, kCellH = 50, kGapX = 10;  // a column is 110 wide, a row 50 high
constexpr float kColumn = kCellW + kGapX;

class InfinityGridSidewaysTest : public engine::test::UITest {
protected:
    // A scroll view `view` big over a grid of 100 x 50 cells (10 apart sideways)
    // with one cell template; the grid's start axis stays at its default.
    InfinityGridLayoutGroup* Make(Constraint constraint, int count, Vector2 view = {300, 200}) {
        const bool sideways = constraint != Constraint::FixedColumnCount;
        RectTransform* viewRt = Child("View", nullptr, view);
        scroll = viewRt->gameObject()->AddComponent<ScrollRect>();
        scroll->horizontal = sideways;
        scroll->vertical = !sideways;
        content = Child("Content", viewRt, sideways ? Vector2(kColumn, view.y) : Vector2(view.x, kCellH));
        content->set_anchorMin({0, 1});
        content->set_anchorMax({0, 1});
        content->set_pivot({0, 1});
        scroll->content = content;
        Child("Cell", content, {kCellW, kCellH});
        auto* grid = content->gameObject()->AddComponent<GridLayoutGroup>();
        grid->cellSize = {kCellW, kCellH};
        grid->spacing = {kGapX, 0};
        grid->constraint = constraint;
        grid->constraintCount = count;
        auto* g = content->gameObject()->AddComponent<InfinityGridLayoutGroup>();
        g->offsetHeight = 0;
        g->onUpdateBack = [this](int index, Transform* child) {
            shown[child] = index;
            calls.push_back(index);
        };
        return g;
    }
    // Sets the grid up for `items` and records where data item 0 sits.
    void Init(InfinityGridLayoutGroup* g, int items) {
        g->Init(items);
        Step(20);
        ASSERT_TRUE(g->hasInit);
        for (auto& c : g->children)
            if (shown[c.TryGet()] == 0) origin = c->anchoredPosition();
        calls.clear();
    }
    // The (column, row) a child sits in, counted from data item 0's cell.
    std::pair<int, int> CellOf(const RectTransform* child) const {
        const Vector2 p = child->anchoredPosition();
        return {static_cast<int>(std::lround((p.x - origin.x) / kColumn)),
                static_cast<int>(std::lround((origin.y - p.y) / kCellH))};
    }
    // Every shown child sits in the cell of its data index (columns of `rows`
    // for a sideways grid, rows of `cols` otherwise); returns the shown indexes.
    std::set<int> ExpectCellsMatchIndexes(InfinityGridLayoutGroup* g, int items) {
        std::set<int> indexes;
        const bool sideways = g->Sideways();
        const int per = sideways ? g->Rows() : g->Columns();
        for (auto& ref : g->children) {
            RectTransform* c = ref.TryGet();
            if (!c || !c->gameObject()->activeSelf()) continue;
            const int i = shown[c];
            EXPECT_LT(i, items);
            indexes.insert(i);
            const std::pair<int, int> want =
                sideways ? std::pair{i / per, i % per} : std::pair{i % per, i / per};
            EXPECT_EQ(CellOf(c), want) << "item " << i;
        }
        return indexes;
    }
    static std::set<int> Range(int from, int to) {
        std::set<int> s;
        for (int i = from; i <= to; ++i) s.insert(i);
        return s;
    }
    std::set<int> Calls() const { return {calls.begin(), calls.end()}; }
    void ScrollBy(InfinityGridLayoutGroup* g, Vector2 delta) {
        calls.clear();
        content->set_anchoredPosition(content->anchoredPosition() + delta);
        g->ScrollCallback({0, 0});
    }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::map<Transform*, int> shown;
    std::vector<int> calls;
    Vector2 origin;
};

TEST_F(InfinityGridSidewaysTest, ItemsFillColumnsTopToBottomAndOnlyTheVisibleColumnsAreMade) {
    struct Case {
        Constraint constraint;
        int count;
        int items;
        float viewWidth;
        int rows, columns, children;
    } cases[] = {
        // 300 wide: 3 columns in view, a pool of 5 (the margin column, and the
        // 4 columns a view 300 wide can straddle).
        {Constraint::FixedRowCount, 3, 1000, 300, 3, 334, 15},
        {Constraint::FixedRowCount, 2, 7, 600, 2, 4, 7},  // all fit: one child per item
        {Constraint::FixedRowCount, 1, 5, 300, 1, 5, 5},
        // Without a row count: the rows that fit the content's 200 height.
        {Constraint::Flexible, 0, 10, 300, 4, 3, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " rows, " << c.items << " items");
        shown.clear();
        InfinityGridLayoutGroup* g = Make(c.constraint, c.count, {c.viewWidth, 200});
        Init(g, c.items);
        EXPECT_TRUE(g->Sideways());
        EXPECT_EQ(g->Rows(), c.rows);
        EXPECT_EQ(g->ColumnCount(), c.columns);
        EXPECT_EQ(content->childCount(), static_cast<size_t>(c.children));
        EXPECT_EQ(ExpectCellsMatchIndexes(g, c.items), Range(0, c.children - 1));
        // The content is as wide as all columns and keeps its height.
        EXPECT_FLOAT_EQ(content->sizeDelta().x, kColumn * static_cast<float>(c.columns));
        EXPECT_FLOAT_EQ(content->sizeDelta().y, 200.0f);
        // The grid's own start axis is left as the scene set it.
        EXPECT_EQ(g->GetComponent<GridLayoutGroup>()->startAxis, GridLayoutGroup::Axis::Horizontal);
        content->parent()->gameObject()->SetActive(false);
    }
}

TEST_F(InfinityGridSidewaysTest, ScrollingRefillsOnlyTheColumnsEnteringTheView) {
    InfinityGridLayoutGroup* g = Make(Constraint::FixedRowCount, 2);  // pool: 5 columns of 2
    Init(g, 1000);
    ASSERT_EQ(content->childCount(), 10u);
    EXPECT_EQ(g->realIndex, 9);
    struct Move {
        float dx;  // content move (left is negative: the view moves right)
        std::set<int> refilled;
        int first, last;  // realIndexUp, realIndex afterwards
    } moves[] = {
        {-100, {}, 0, 9},                 // less than the margin column: nothing moves
        {-175, {10, 11}, 2, 11},          // 2.5 columns: the first column goes behind the last
        {-220, {12, 13, 14, 15}, 6, 15},  // two more columns
        {+220, {2, 3, 4, 5}, 2, 11},      // back left: two columns come to the front
        {+275, {0, 1}, 0, 9},             // back at the start
        {+500, {}, 0, 9},                 // past the start: stays at the first column
    };
    for (const Move& s : moves) {
        SCOPED_TRACE(testing::Message() << "content moved by " << s.dx);
        ScrollBy(g, {s.dx, 0});
        EXPECT_EQ(Calls(), s.refilled);
        EXPECT_EQ(calls.size(), s.refilled.size());  // each entering child once
        EXPECT_EQ(g->realIndexUp, s.first);
        EXPECT_EQ(g->realIndex, s.last);
        EXPECT_EQ(ExpectCellsMatchIndexes(g, 1000), Range(s.first, s.last));
        // The children stay in data order in the hierarchy too.
        for (size_t i = 0; i < g->children.size(); ++i)
            EXPECT_EQ(g->children[i]->GetSiblingIndex(), static_cast<int>(i));
    }
    EXPECT_FALSE(log->Contains("没有移动3个", LogType::Error));
}

// Dragging the scroll view to its far end in one move and back, both ways.
TEST_F(InfinityGridSidewaysTest, JumpingToTheEndAndBackShowsTheLastAndFirstItems) {
    struct Case {
        Constraint constraint;
        int count;
        Vector2 view;
        int items;
        std::set<int> atEnd;
    } cases[] = {
        // 501 columns of 2, the last one half full; a pool of 5 columns.
        {Constraint::FixedRowCount, 2, {300, 200}, 1001, Range(992, 1000)},
        // Vertical: 334 rows of 3 in a 100-high view, a pool of 4 rows.
        {Constraint::FixedColumnCount, 3, {330, 100}, 1000, Range(990, 999)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.constraint == Constraint::FixedRowCount ? "sideways" : "vertical"));
        shown.clear();
        InfinityGridLayoutGroup* g = Make(c.constraint, c.count, c.view);
        Init(g, c.items);
        std::map<Transform*, Vector2> firstPlaces;
        for (auto& ch : g->children) firstPlaces[ch.TryGet()] = ch->anchoredPosition();
        const bool sideways = g->Sideways();

        if (sideways)
            scroll->set_horizontalNormalizedPosition(1);
        else
            scroll->set_verticalNormalizedPosition(0);
        EXPECT_EQ(ExpectCellsMatchIndexes(g, c.items), c.atEnd);
        EXPECT_EQ(calls.size(), c.atEnd.size());  // each shown child refilled once, the rest hidden
        // The view is at the content's far end.
        const float end = sideways ? content->sizeDelta().x - c.view.x : content->sizeDelta().y - c.view.y;
        EXPECT_FLOAT_EQ(sideways ? -content->anchoredPosition().x : content->anchoredPosition().y, end);

        calls.clear();
        if (sideways)
            scroll->set_horizontalNormalizedPosition(0);
        else
            scroll->set_verticalNormalizedPosition(1);
        EXPECT_EQ(ExpectCellsMatchIndexes(g, c.items), Range(0, static_cast<int>(g->children.size()) - 1));
        for (auto& ch : g->children) EXPECT_EQ(ch->anchoredPosition(), firstPlaces[ch.TryGet()]);
        content->parent()->gameObject()->SetActive(false);
    }
}

TEST_F(InfinityGridSidewaysTest, FewerItemsThanTheViewHoldsNeverRecycle) {
    InfinityGridLayoutGroup* g = Make(Constraint::FixedRowCount, 2);
    Init(g, 3);
    EXPECT_EQ(content->childCount(), 3u);
    EXPECT_FLOAT_EQ(content->sizeDelta().x, 2 * kColumn);
    ScrollBy(g, {-400, 0});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(g->realIndexUp, 0);
    EXPECT_EQ(ExpectCellsMatchIndexes(g, 3), Range(0, 2));
}

TEST_F(InfinityGridSidewaysTest, RowCountZeroOrBelowWarnsAndCountsAsOne) {
    for (int count : {0, -2}) {
        SCOPED_TRACE(count);
        shown.clear();
        InfinityGridLayoutGroup* g = Make(Constraint::FixedRowCount, count);
        Init(g, 3);
        EXPECT_EQ(CountLog("a row count of " + std::to_string(count) + " counts as 1"), 1);
        EXPECT_EQ(g->Rows(), 1);
        EXPECT_EQ(g->ColumnCount(), 3);
        EXPECT_EQ(ExpectCellsMatchIndexes(g, 3), Range(0, 2));  // one row: items side by side
        EXPECT_FLOAT_EQ(content->sizeDelta().x, 3 * kColumn);
        content->parent()->gameObject()->SetActive(false);
    }
}

// The scene-file example of docs/ui-extras.md: loads cleanly, makes the cells it
// says and scrolls sideways through the scroll view.
TEST_F(InfinityGridSidewaysTest, TheDocumentedSidewaysListWorks) {
    std::ifstream in(std::string(TANK_SOURCE_DIR) + "/docs/ui-extras.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string doc = text.str();
    const size_t at = doc.find("```json\n", doc.find("## A sideways list in a scene file"));
    ASSERT_NE(at, std::string::npos);
    const std::string json = doc.substr(at + 8, doc.find("```\n", at + 8) - at - 8);
    SceneObject* tpl = SceneFile::LoadTemplate(json, "doc");
    ASSERT_NE(tpl, nullptr);
    SceneObject* list = Instantiate(tpl, canvasObj->transform());
    auto* g = list->GetComponentInChildren<InfinityGridLayoutGroup>(true);
    ASSERT_NE(g, nullptr);
    g->onUpdateBack = [this](int index, Transform* child) { shown[child] = index; };
    g->Init(1000);
    Step(20);
    ASSERT_TRUE(g->hasInit);
    EXPECT_EQ(log->Count(LogType::Error) + log->Count(LogType::Warning), 0);
    content = static_cast<RectTransform*>(g->transform());
    EXPECT_EQ(content->childCount(), 10u);
    EXPECT_FLOAT_EQ(content->sizeDelta().x, 55000.0f);
    list->GetComponent<ScrollRect>()->set_horizontalNormalizedPosition(1);
    std::set<int> indexes;
    for (auto& c : g->children) indexes.insert(shown[c.TryGet()]);
    EXPECT_EQ(indexes, Range(990, 999));
}

}  // namespace
