// The recycling grid's fill callback under hostile actions, scrolled row by
// row: nothing is read after it was freed, the other cells of the refilled row
// are filled once, and the grid still scrolls and fills afterwards.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "Engine/UI/LayoutGroup.h"
#include "Engine/UI/ScrollRect.h"
#include "TessorCode/UI/InfinityGridLayoutGroup.h"
#include "Tests/Engine/UI/UITestFixture.h"
#include "Tests/Support/HostileCallbacks.h"

namespace {

using engine::test::Hostile;

class InfinityGridHostileTest : public engine::test::UITest, public ::testing::WithParamInterface<Hostile> {
protected:
    // Three columns of 100x100 cells in a 300x200 view: a pool of four rows
    // for 30 items (ten rows).
    Tessor::InfinityGridLayoutGroup* MakeHostileGrid() {
        engine::RectTransform* viewRt = Child("View", nullptr, {300, 200});
        view = viewRt->gameObject();
        auto* scroll = viewRt->gameObject()->AddComponent<engine::ScrollRect>();
        scroll->horizontal = false;
        content = Child("Content", viewRt, {300, 100});
        content->set_anchorMin({0, 1});
        content->set_anchorMax({0, 1});
        content->set_pivot({0, 1});
        scroll->content = content;
        Child("Cell", content, {100, 100});
        auto* grid = content->gameObject()->AddComponent<engine::GridLayoutGroup>();
        grid->cellSize = {100, 100};
        grid->spacing = {0, 0};
        grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 3;
        auto* g = content->gameObject()->AddComponent<Tessor::InfinityGridLayoutGroup>();
        g->offsetHeight = 0;
        return g;
    }
    // Moves the content `rows` rows down the list and lets the grid follow.
    void ScrollRows(Tessor::InfinityGridLayoutGroup* g, int rows) {
        content->set_anchoredPosition(origin + engine::Vector2(0, 100.0f * static_cast<float>(rows)));
        g->ScrollCallback({});
    }

    // Every shown cell of the pool sits at the place of the item it was last filled with.
    void ExpectCellsAtTheirItems(Tessor::InfinityGridLayoutGroup* g) {
        for (const auto& ref : g->children) {
            engine::RectTransform* c = ref.TryGet();
            if (!c || !c->gameObject()->activeSelf()) continue;
            const int i = filledWith[c];
            const engine::Vector2 want = cell0 + engine::Vector2(100.0f * static_cast<float>(i % 3),
                                                                 -100.0f * static_cast<float>(i / 3));
            EXPECT_EQ(c->anchoredPosition().x, want.x) << "item " << i;
            EXPECT_EQ(c->anchoredPosition().y, want.y) << "item " << i;
        }
    }

    std::map<engine::Transform*, int> filledWith;
    engine::Vector2 cell0;
    engine::SceneObject* view = nullptr;
    engine::RectTransform* content = nullptr;
    engine::Vector2 origin;
};

TEST_P(InfinityGridHostileTest, FillCallbackWhileScrollingRowByRow) {
    const Hostile h = GetParam();
    Tessor::InfinityGridLayoutGroup* g = MakeHostileGrid();
    engine::Ref<Tessor::InfinityGridLayoutGroup> ref(g);
    std::map<int, int> fills;  // data index -> times filled
    const std::string label(64, 'g');
    std::string seen;
    bool armed = false, acted = false;
    int rowsDown = 0;
    g->onUpdateBack = [&, label](int index, engine::Transform* child) {
        ++fills[index];
        filledWith[child] = index;
        if (!armed || acted) return;
        acted = true;
        switch (h) {
            case Hostile::DestroyHost:
                engine::Object::DestroyImmediate(view);
                break;
            case Hostile::DestroySelf:
                engine::Object::DestroyImmediate(child->gameObject());
                break;
            case Hostile::DestroyNext:
                // The row's next cell is first in the pool now.
                engine::Object::DestroyImmediate(g->children.front()->gameObject());
                break;
            case Hostile::ReenterAdd:
                g->Init(30);
                break;
            case Hostile::ReplaceSelf:
                g->onUpdateBack = [&](int i, engine::Transform* c) {
                    ++fills[i];
                    filledWith[c] = i;
                };
                break;
            case Hostile::Recurse:
                ++rowsDown;
                ScrollRows(g, rowsDown);
                break;
            default:
                engine::test::ThrowIfAsked(h);
        }
        seen = label;  // the running closure is whole
    };
    g->Init(30);
    Step(60);
    ASSERT_TRUE(g->hasInit);
    origin = content->anchoredPosition();
    for (int i = 0; i < 12; ++i) EXPECT_EQ(fills[i], 1) << "set-up fill of " << i;
    for (const auto& [c, i] : filledWith)
        if (i == 0) cell0 = static_cast<engine::RectTransform*>(c)->anchoredPosition();
    fills.clear();

    // Two rows down: the first row of the pool goes to the end as items 12..14.
    armed = true;
    rowsDown = 2;
    ScrollRows(g, rowsDown);
    ASSERT_TRUE(acted);
    EXPECT_EQ(fills[12], 1);
    if (engine::test::Throws(h))
        EXPECT_TRUE(log->Contains("InfinityGridLayoutGroup.onUpdateBack", engine::LogType::Exception));
    else
        EXPECT_EQ(seen, label);
    if (h == Hostile::DestroyHost) {
        EXPECT_FALSE(ref);
        EXPECT_EQ(fills.size(), 1u);
        return;
    }
    EXPECT_EQ(fills[13], h == Hostile::DestroyNext ? 0 : 1);
    EXPECT_EQ(fills[14], 1);
    // The scroll made from the callback moved one more row: items 15..17, once each.
    for (int i = 15; i < 18; ++i) EXPECT_EQ(fills[i], h == Hostile::Recurse ? 1 : 0) << i;
    ExpectCellsAtTheirItems(g);
    if (h == Hostile::ReenterAdd) {
        Step(60);
        ASSERT_TRUE(g->hasInit);
        origin = content->anchoredPosition();
        rowsDown = 0;
    }

    // Still usable: row by row to the end and back, the last column is filled
    // at both ends (a destroyed cell leaves its place empty, not the grid stuck).
    fills.clear();
    for (int r = rowsDown + 1; r <= 8; ++r) ScrollRows(g, r);
    EXPECT_GE(fills[29], 1);
    for (int r = 7; r >= 0; --r) ScrollRows(g, r);
    EXPECT_GE(fills[2], 1);
    ExpectCellsAtTheirItems(g);
    EXPECT_FALSE(log->Contains("没有移动3个", engine::LogType::Error));
    engine::Object::DestroyImmediate(view);
}

INSTANTIATE_TEST_SUITE_P(Hostile, InfinityGridHostileTest,
                         ::testing::Values(Hostile::DestroyHost, Hostile::DestroySelf, Hostile::DestroyNext,
                                           Hostile::ReenterAdd, Hostile::ReplaceSelf, Hostile::ThrowStd,
                                           Hostile::ThrowOther, Hostile::Recurse),
                         engine::test::HostileParamName);

}  // namespace
