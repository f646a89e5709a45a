// The recycling grid scrolled the way a finger does it, one line at a time,
// through the scroll view, in every layout: every cell the view shows must be
// a shown child filled with that cell's index, and no two children share a cell.
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/UI/LayoutGroup.h"
#include "Engine/UI/ScrollRect.h"
#include "TessorCode/UI/InfinityGridLayoutGroup.h"
#include "Tests/Engine/UI/UITestFixture.h"

using namespace engine;
using namespace Tessor;
using Constraint = GridLayoutGroup::Constraint;

namespace {

struct GridLayout {
    const char* name;
    Constraint constraint;
    int count;         // the grid's constraint count
    Vector2 cell;      // cells taller (or wider) than the offset below
    Vector2 view;      // the scroll view's size
    int offsetHeight;  // smaller than a line
};

const GridLayout kLayouts[] = {
    {"vertical, 3 columns", Constraint::FixedColumnCount, 3, {100, 120}, {330, 300}, 50},
    {"vertical, 1 column", Constraint::FixedColumnCount, 1, {100, 90}, {120, 200}, 0},
    {"sideways, 2 rows", Constraint::FixedRowCount, 2, {130, 90}, {300, 200}, 40},
    {"sideways, flexible", Constraint::Flexible, 0, {140, 60}, {320, 200}, 10},
};

class InfinityGridScrollTest : public engine::test::UITest {
protected:
    InfinityGridLayoutGroup* Make(const GridLayout& l, int extraTemplates = 0) {
        layout = l;
        sideways = l.constraint != Constraint::FixedColumnCount;
        RectTransform* viewRt = Child("View", nullptr, l.view);
        scroll = viewRt->gameObject()->AddComponent<ScrollRect>();
        scroll->horizontal = sideways;
        scroll->vertical = !sideways;
        content =
            Child("Content", viewRt, sideways ? Vector2(l.cell.x, l.view.y) : Vector2(l.view.x, l.cell.y));
        content->set_anchorMin({0, 1});
        content->set_anchorMax({0, 1});
        content->set_pivot({0, 1});
        scroll->content = content;
        // Cells already in the scene, their sibling order the reverse of the
        // order they were made in.
        for (int i = 0; i <= extraTemplates; ++i) Child("Cell", content, l.cell)->SetAsFirstSibling();
        auto* grid = content->gameObject()->AddComponent<GridLayoutGroup>();
        grid->cellSize = l.cell;
        grid->spacing = {0, 0};
        grid->constraint = l.constraint;
        grid->constraintCount = l.count;
        auto* g = content->gameObject()->AddComponent<InfinityGridLayoutGroup>();
        g->offsetHeight = l.offsetHeight;
        g->onUpdateBack = [this](int index, Transform* child) { shown[child] = index; };
        return g;
    }
    void Init(InfinityGridLayoutGroup* g, int items) {
        g->Init(items);
        Step(60);  // time enough however the set-up spreads over frames
        ASSERT_TRUE(g->hasInit);
        this->items = items;
        if (origin.x == kUnset) origin = content->anchoredPosition();
    }
    float LineLen() const { return sideways ? layout.cell.x : layout.cell.y; }
    float ViewLength() const { return sideways ? layout.view.x : layout.view.y; }
    int PerLine(InfinityGridLayoutGroup* g) const { return sideways ? g->Rows() : g->Columns(); }
    // How far the content has scrolled from its start along the scrolling axis.
    float Scrolled() const {
        return sideways ? origin.x - content->anchoredPosition().x : content->anchoredPosition().y - origin.y;
    }
    // Scrolls through the scroll view so the content has moved `s` from its start.
    void ScrollTo(float s) {
        const float range = (sideways ? content->sizeDelta().x : content->sizeDelta().y) - ViewLength();
        ASSERT_GT(range, 0.0f);
        const float n = std::clamp(s / range, 0.0f, 1.0f);
        if (sideways)
            scroll->set_horizontalNormalizedPosition(n);
        else
            scroll->set_verticalNormalizedPosition(1.0f - n);
    }
    // Every data cell that overlaps the view is one shown child with its index,
    // at its place; no two shown children sit in one cell.
    void ExpectViewFilled(InfinityGridLayoutGroup* g) {
        SCOPED_TRACE(testing::Message() << layout.name << ", scrolled " << Scrolled());
        const int per = PerLine(g);
        const Vector2 first = firstCell;
        std::map<std::pair<int, int>, int> cells;  // (line, place in line) -> index shown there
        for (size_t i = 0; i < content->childCount(); ++i) {
            auto* c = static_cast<RectTransform*>(content->GetChild(i));
            if (!c->gameObject()->activeSelf()) continue;
            const Vector2 p = c->anchoredPosition();
            const float along = sideways ? p.x - first.x : first.y - p.y;
            const float across = sideways ? first.y - p.y : p.x - first.x;
            const float acrossStep = sideways ? layout.cell.y : layout.cell.x;
            const std::pair<int, int> at{static_cast<int>(std::lround(along / LineLen())),
                                         static_cast<int>(std::lround(across / acrossStep))};
            EXPECT_FLOAT_EQ(along, static_cast<float>(at.first) * LineLen()) << "a child between lines";
            EXPECT_TRUE(cells.emplace(at, shown[c]).second)
                << "two children in line " << at.first << " place " << at.second;
        }
        const float s = Scrolled();
        const int firstLine = static_cast<int>(std::floor(s / LineLen()));
        const int lastLine = static_cast<int>(std::ceil((s + ViewLength()) / LineLen())) - 1;
        for (int line = std::max(0, firstLine); line <= lastLine; ++line)
            for (int k = 0; k < per; ++k) {
                const int index = line * per + k;
                if (index >= items) continue;
                auto it = cells.find({line, k});
                if (it == cells.end()) {
                    ADD_FAILURE() << "item " << index << " in view but no child shows it";
                    continue;
                }
                EXPECT_EQ(it->second, index) << "line " << line << " place " << k;
            }
    }
    // Scrolls from the start to the end half a line at a time (off the line
    // grid, so a view straddles as many lines as it can) and back, checking the
    // view at every stop.
    void ScrollThroughAndBack(InfinityGridLayoutGroup* g) {
        const float range = (sideways ? content->sizeDelta().x : content->sizeDelta().y) - ViewLength();
        std::vector<float> stops;
        for (float s = 0.3f * LineLen(); s < range; s += 0.5f * LineLen()) stops.push_back(s);
        stops.push_back(range);
        for (float s : stops) {
            ScrollTo(s);
            ExpectViewFilled(g);
        }
        for (auto it = stops.rbegin(); it != stops.rend(); ++it) {
            ScrollTo(*it);
            ExpectViewFilled(g);
        }
        ScrollTo(0);
        ExpectViewFilled(g);
    }
    void RecordFirstCell(InfinityGridLayoutGroup* g) {
        for (auto& c : g->children)
            if (c && shown[c.TryGet()] == 0) firstCell = c->anchoredPosition();
    }

    static constexpr float kUnset = -1e30f;
    GridLayout layout{};
    bool sideways = false;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::map<Transform*, int> shown;
    int items = 0;
    Vector2 origin{kUnset, kUnset};
    Vector2 firstCell;
};

TEST_F(InfinityGridScrollTest, ScrollingLineByLineBothWaysShowsEveryCellInView) {
    for (const GridLayout& l : kLayouts) {
        SCOPED_TRACE(l.name);
        shown.clear();
        origin = {kUnset, kUnset};
        InfinityGridLayoutGroup* g = Make(l);
        ASSERT_NO_FATAL_FAILURE(Init(g, 100));
        RecordFirstCell(g);
        ExpectViewFilled(g);
        ScrollThroughAndBack(g);
        EXPECT_FALSE(log->Contains("没有移动3个", LogType::Error));
        content->parent()->gameObject()->SetActive(false);
    }
}

TEST_F(InfinityGridScrollTest, ASecondInitAfterScrollingKeepsTheDataOrder) {
    for (const GridLayout& l : kLayouts) {
        SCOPED_TRACE(l.name);
        shown.clear();
        origin = {kUnset, kUnset};
        // Several cells in the scene, in the reverse of the order they were made.
        InfinityGridLayoutGroup* g = Make(l, 5);
        ASSERT_NO_FATAL_FAILURE(Init(g, 100));
        RecordFirstCell(g);
        ScrollTo(3.5f * LineLen());
        ScrollTo(7.2f * LineLen());
        ASSERT_NO_FATAL_FAILURE(Init(g, 100));
        EXPECT_EQ(g->realIndexUp, 0);
        for (size_t i = 0; i < g->children.size(); ++i)
            EXPECT_EQ(g->children[i]->GetSiblingIndex(), static_cast<int>(i));
        ExpectViewFilled(g);
        ScrollThroughAndBack(g);
        content->parent()->gameObject()->SetActive(false);
    }
}

TEST_F(InfinityGridScrollTest, AListThatGrewScrolledAndRefreshedShowsEveryCell) {
    for (const GridLayout& l : kLayouts) {
        SCOPED_TRACE(l.name);
        shown.clear();
        origin = {kUnset, kUnset};
        InfinityGridLayoutGroup* g = Make(l);
        ASSERT_NO_FATAL_FAILURE(Init(g, 2));  // two cells made
        RecordFirstCell(g);
        ASSERT_NO_FATAL_FAILURE(Init(g, 100));  // the pool grows
        ScrollTo(2.5f * LineLen());
        ScrollTo(5.5f * LineLen());
        ASSERT_NO_FATAL_FAILURE(Init(g, 100));
        ExpectViewFilled(g);
        ScrollThroughAndBack(g);
        EXPECT_FALSE(log->Contains("childsAnchoredPosition no contain"));
        content->parent()->gameObject()->SetActive(false);
    }
}

TEST_F(InfinityGridScrollTest, TheWholePoolIsMadeInOneFrame) {
    // 3 columns of 40-high cells in a 400-high view: a pool of 13 rows, 39 cells.
    InfinityGridLayoutGroup* g =
        Make({"many cells", Constraint::FixedColumnCount, 3, {100, 40}, {330, 400}, 80});
    g->Init(1000);
    Step(1);  // the set-up waits one frame, then makes every cell
    EXPECT_GE(content->childCount(), 39u);
    Step(2);  // and lays them out at the next physics step
    EXPECT_TRUE(g->hasInit);
}

// Sizes and counts from a scene that would overflow the pool's arithmetic.
TEST_F(InfinityGridScrollTest, HugeCountsAndOffsetsKeepThePoolToTheItems) {
    struct Case {
        Constraint constraint;
        int count;
        int offsetHeight;
        int items;
    } cases[] = {
        {Constraint::FixedColumnCount, INT_MAX, 0, 7},
        {Constraint::FixedRowCount, INT_MAX / 2, 300, 5},
        {Constraint::FixedColumnCount, 3, INT_MAX, 9},
        {Constraint::FixedColumnCount, 2, 300, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " per line, offset " << c.offsetHeight);
        shown.clear();
        InfinityGridLayoutGroup* g =
            Make({"huge", c.constraint, c.count, {100, 50}, {300, 200}, c.offsetHeight});
        g->Init(c.items);
        Step(4);
        ASSERT_TRUE(g->hasInit);
        EXPECT_LE(content->childCount(), static_cast<size_t>(std::min(c.items, 40)));
        if (c.items == INT_MAX) {
            EXPECT_EQ(g->RowCount(), INT_MAX / 2 + 1);
        }
        g->ScrollCallback({0, 0});
        content->parent()->gameObject()->SetActive(false);
    }
}

}  // namespace
