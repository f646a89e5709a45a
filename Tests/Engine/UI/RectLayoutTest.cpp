/*
 * Places rectangles by anchors, pivots, scalers and layout groups and compares their corners with
 * values worked out by hand. Most expectations are world corners, which on this canvas equal
 * screen pixels with the origin at the bottom left. Changes to groups or the screen size show up
 * only after a layout pass, so the tests force one or step a frame before they measure.
 */
#include <gtest/gtest.h>

#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/LayoutGroup.h"
#include "Engine/UI/RectTransformUtility.h"
#include "Tests/Engine/UI/UITestFixture.h"

using namespace engine;

namespace {

class RectLayoutTest : public engine::test::UITest {};

// Compares x and y only. Each message adds the other coordinate, so one failed line shows the
// whole point.
void ExpectV(const Vector3& a, float x, float y) {
    EXPECT_NEAR(a.x, x, 1e-3) << "y " << a.y;
    EXPECT_NEAR(a.y, y, 1e-3) << "x " << a.x;
}

TEST_F(RectLayoutTest, RootCanvasCoversScreenAndScalerMatchesWidthOrHeight) {
    RectTransform* root = RT(canvasObj);
    EXPECT_EQ(root->rect().size(), Vector2(720, 1280));
    Vector3 c[4];
    // Corners run from bottom left through top left and top right to bottom right; the tests use
    // 0, 1 and 2.
    root->GetWorldCorners(c);
    ExpectV(c[0], 0, 0);
    ExpectV(c[2], 720, 1280);

    auto* scaler = canvasObj->AddComponent<CanvasScaler>();
    EXPECT_EQ(scaler->referenceResolution, Vector2(720, 1280));
    // Match 0 scales by width, 1080 / 720 = 1.5, and match 1 by height, 1280 / 1280 = 1. In
    // between the two ratios are blended geometrically: for 1440 x 1280 they are 2 and 1, and half
    // way gives √2, not 1.5.
    struct Case {
        int w, h;
        float match, scale;
    } cases[] = {
        {1440, 2560, 0, 2}, {1080, 1280, 0, 1.5f}, {1080, 1280, 1, 1}, {1440, 1280, 0.5f, 1.41421356f}};
    for (auto cs : cases) {
        Screen::SetSize(cs.w, cs.h);
        scaler->matchWidthOrHeight = cs.match;
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(canvas->scaleFactor(), cs.scale, 1e-4) << cs.w << "x" << cs.h << " m" << cs.match;
        // The rect is measured in canvas units, so 1080 px at scale 1.5 is 720 wide, while the
        // world corners stay in pixels.
        EXPECT_NEAR(root->rect().width, cs.w / cs.scale, 1e-2);
        root->GetWorldCorners(c);
        ExpectV(c[2], static_cast<float>(cs.w), static_cast<float>(cs.h));
    }
}

TEST_F(RectLayoutTest, AnchorsPivotsAndStretchAgainstHandComputedCorners) {
    // Parent 400 x 200 centred on the screen: world x 160..560, y 540..740.
    RectTransform* parent = Child("p", nullptr, {400, 200});
    struct Case {
        Vector2 aMin, aMax, pivot, size, pos;
        float x0, y0, x1, y1;  // expected world corners
    } cases[] = {
        // Centred 100 x 50 at the parent's centre.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, 310, 615, 410, 665},
        // Anchored to the top-left corner, pivot top-left, moved right 10 and down 20.
        {{0, 1}, {0, 1}, {0, 1}, {100, 50}, {10, -20}, 170, 670, 270, 720},
        // Pivot bottom-right at the bottom-right anchor.
        {{1, 0}, {1, 0}, {1, 0}, {100, 50}, {0, 0}, 460, 540, 560, 590},
        // Stretched horizontally with 20 px insets each side, 40 high at the top.
        {{0, 1}, {1, 1}, {0.5f, 1}, {-40, 40}, {0, 0}, 180, 700, 540, 740},
        // Full stretch with size delta -100 x -50.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -50}, {0, 0}, 210, 565, 510, 715},
    };
    for (auto& cs : cases) {
        RectTransform* rt = Child("c", parent, cs.size);
        rt->set_anchorMin(cs.aMin);
        rt->set_anchorMax(cs.aMax);
        rt->set_pivot(cs.pivot);
        // The size delta is added to the span between the anchors. In the fourth case that span is
        // the parent's 400, so -40 leaves 360, from x = 180 to 540; with both anchors on one point
        // the delta is the size itself.
        rt->set_sizeDelta(cs.size);
        rt->set_anchoredPosition(cs.pos);
        Vector3 c[4];
        rt->GetWorldCorners(c);
        ExpectV(c[0], cs.x0, cs.y0);
        ExpectV(c[2], cs.x1, cs.y1);
        // The parent growing re-places the child through its anchors.
        Object::DestroyImmediate(rt->gameObject());
    }
    RectTransform* stretch = Child("s", parent, {0, 0});
    stretch->StretchToFill();
    // The parent grows about its centre (360, 640) to x 60..660 and y 490..790, and the stretched
    // child has to follow without being touched.
    parent->set_sizeDelta(Vector2(600, 300));
    Vector3 c[4];
    stretch->GetWorldCorners(c);
    ExpectV(c[0], 60, 490);
    ExpectV(c[2], 660, 790);
    EXPECT_EQ(stretch->offsetMin(), Vector2(0, 0));
    EXPECT_EQ(stretch->offsetMax(), Vector2(0, 0));
}

TEST_F(RectLayoutTest, ReparentKeepingLocalPlacementAndResizingScreen) {
    RectTransform* a = Child("a", nullptr, {200, 200}, {-200, 0});
    RectTransform* b = Child("b", nullptr, {300, 300}, {200, 0});
    RectTransform* item = Child("item", a, {50, 50}, {10, 10});
    // Passing false keeps the local placement and lets the world position change, so the item
    // jumps from a to b.
    item->SetParent(b, false);
    EXPECT_EQ(item->anchoredPosition(), Vector2(10, 10));
    Vector3 c[4];
    item->GetWorldCorners(c);
    // Screen centre plus b's offset plus the item's own, less half its size of 50: (545, 625).
    ExpectV(c[0], 360 + 200 + 10 - 25, 640 + 10 - 25);

    // A wider screen moves everything anchored to the canvas.
    RectTransform* corner = Child("corner", nullptr, {100, 100});
    corner->set_anchorMin(Vector2(1, 1));
    corner->set_anchorMax(Vector2(1, 1));
    corner->set_pivot(Vector2(1, 1));
    corner->set_anchoredPosition(Vector2(0, 0));
    Screen::SetSize(1000, 1500);
    // The new screen size reaches the canvas and its children when a frame runs.
    Step();
    corner->GetWorldCorners(c);
    ExpectV(c[2], 1000, 1500);
}

TEST_F(RectLayoutTest, GridLayoutPlacesCellsFromStartCorner) {
    RectTransform* grid = Child("grid", nullptr, {330, 400});
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = Vector2(100, 50);
    g->spacing = Vector2(10, 5);
    g->padding.left = 5;
    g->padding.top = 8;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(Child("cell", grid, {10, 10}));
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    // Three columns fit in 330 - 5 (padding) wide; grid's top-left is (-165, 200) locally.
    auto topLeft = [&](RectTransform* rt) {
        Vector3 c[4];
        rt->GetLocalCorners(c);
        // Measured in the grid's own space, so the result does not depend on where the grid sits
        // on screen.
        return grid->InverseTransformPoint(rt->TransformPoint(c[1]));
    };
    // A column step is 100 + 10 and a row step 50 + 5. Three columns need 320 of the 325
    // available, so the fourth cell starts the second row.
    Vector3 p0 = topLeft(cells[0]), p2 = topLeft(cells[2]), p3 = topLeft(cells[3]);
    ExpectV(p0, -165 + 5, 200 - 8);
    ExpectV(p2, -165 + 5 + 220, 200 - 8);
    ExpectV(p3, -165 + 5, 200 - 8 - 55);
    // The cells were made 10 x 10; the grid overrides their size with its own.
    EXPECT_EQ(cells[4]->rect().size(), Vector2(100, 50));

    g->startCorner = GridLayoutGroup::Corner::UpperRight;
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 2;
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    // Filling from the right puts the first cell in the second of the two columns, 110 further
    // along. The pair as a whole still starts at the left padding.
    ExpectV(topLeft(cells[0]), -165 + 5 + 110, 200 - 8);
    ExpectV(topLeft(cells[1]), -165 + 5, 200 - 8);
}

TEST_F(RectLayoutTest, VerticalGroupWithFitterGrowsToContent) {
    RectTransform* list = Child("list", nullptr, {200, 10});
    // With the pivot on the top edge, the list grows downwards when the fitter changes its height.
    list->set_pivot(Vector2(0.5f, 1));
    auto* v = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->spacing = 4;
    v->childForceExpandHeight = false;
    v->padding.top = 2;
    v->padding.bottom = 2;
    auto* fit = list->gameObject()->AddComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (float h : {30.0f, 40.0f, 50.0f}) Child("row", list, {200, h});
    // The frame's layout pass runs it.
    Step();
    EXPECT_NEAR(list->rect().height, 2 + 30 + 4 + 40 + 4 + 50 + 2, 1e-3);
    auto* third = static_cast<RectTransform*>(list->GetChild(2));
    Vector3 c[4];
    third->GetWorldCorners(c);
    Vector3 lc[4];
    list->GetWorldCorners(lc);
    // The third row starts below the top padding, two rows and two gaps: 80 px.
    EXPECT_NEAR(lc[1].y - c[1].y, 2 + 30 + 4 + 40 + 4, 1e-3);
}

TEST_F(RectLayoutTest, AGroupMadeAfterFramesWithoutAnyIsRunByTheNextPass) {
    // Frames without any group or fitter: the pass has nothing to run.
    RectTransform* row = Child("row", nullptr, {200, 30}, {7, 7});
    Step(2);
    EXPECT_EQ(row->anchoredPosition(), Vector2(7, 7));
    // A group made later is run by the next frame's pass.
    SceneObject* made = SceneObject::CreateUI("made", canvasObj->transform());
    made->AddComponent<VerticalLayoutGroup>()->childForceExpandHeight = false;
    RT(made)->set_sizeDelta({200, 300});
    // The row joins the group after it was made and keeps its old (7, 7) until the pass runs.
    row->SetParent(made->transform(), false);
    Step();
    // A 30 px row with a centred pivot has its centre 15 below the top edge.
    EXPECT_NEAR(row->anchoredPosition().y, -15, 1e-3) << "the group placed the row at the top";
}

}  // namespace

TEST_F(RectLayoutTest, ScreenPointToWorldPointOnARectsPlane) {
    // The rectangle is centred at (460, 690), so the point (470, 690) is 10 to the right of its
    // pivot and level with it.
    RectTransform* r = Child("R", nullptr, {100, 100}, {100, 50});
    Step(1);
    Vector3 world;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToWorldPointInRectangle(r, {470, 690}, nullptr, world));
    EXPECT_NEAR(world.x, 470.0f, 1e-3f);
    EXPECT_NEAR(world.y, 690.0f, 1e-3f);
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(r, {470, 690}, nullptr, local));
    EXPECT_NEAR(local.x, 10.0f, 1e-3f);
    EXPECT_NEAR(local.y, 0.0f, 1e-3f);
    // Seen edge-on the plane is never hit, and the point is left as it was.
    r->set_localRotation(Quaternion::Euler(0, 90, 0));
    // Filled with recognizable values, so that any write by the failing call would be noticed.
    world = Vector3(1, 2, 3);
    EXPECT_FALSE(RectTransformUtility::ScreenPointToWorldPointInRectangle(r, {470, 690}, nullptr, world));
    EXPECT_EQ(world, Vector3(1, 2, 3));
}
