/*
 * Computes and applies sizes and positions for UI rectangles in two alternating walks over a
 * subtree. The upward walk lets each enabled group total its children's sizes into preferred_ and
 * min_, which layout::GetSize then reports to a fitter on the same object or to the parent's
 * group. The downward walk lets each group write anchors, sizes and positions into its children
 * before those children place their own. Child rects are the shared state: uncontrolled sizes and
 * flexible grid counts are read from the rects that earlier steps wrote, so the order of the walks
 * matters. RebuildLayout runs both walks twice and then rebuilds the graphics.
 */
#include "Engine/UI/LayoutGroup.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Graphic.h"

namespace engine {

namespace {
// Changed only by the constructors and destructor of LiveLayoutComponent, which each group and
// fitter holds as a member, so the count follows their lifetimes without any registration call.
std::atomic<int> g_liveLayoutComponents{0};
}  // namespace

layout::LiveLayoutComponent::LiveLayoutComponent() { ++g_liveLayoutComponents; }
// Counts the copy as well, because its destructor will decrement too; an implicit copy constructor
// would let the count drop below the number alive. Assignment creates no object and so leaves the
// count alone.
layout::LiveLayoutComponent::LiveLayoutComponent(const LiveLayoutComponent&) { ++g_liveLayoutComponents; }
layout::LiveLayoutComponent::~LiveLayoutComponent() { --g_liveLayoutComponents; }
int layout::LiveLayoutComponent::count() { return g_liveLayoutComponents.load(std::memory_order_relaxed); }

// Negative answers are dropped before priorities are compared, so an override left at -1 hides
// nothing. With an Image answering 64 and a LayoutElement (priority 1) at -1 the result is 64;
// with the LayoutElement at 40 it is 40, although 64 is larger. A null rect gives 0.
float layout::GetSize(const RectTransform* rt, int axis, int kind) {
    if (!rt) return 0;
    float best = -1;
    int bestPriority = -1000000;
    for (auto& c : rt->gameObject()->components()) {
        if (c->destroyRequested() || !c->IsEnabledSelf()) continue;
        auto* e = dynamic_cast<ILayoutElement*>(c.get());
        if (!e) continue;
        // Only this element's own numbers are left out; other layout elements on the same object
        // still answer.
        if (auto* le = dynamic_cast<LayoutElement*>(c.get()); le && le->ignoreLayout) continue;
        float v = kind == 0   ? (axis == 0 ? e->minWidth() : e->minHeight())
                  : kind == 1 ? (axis == 0 ? e->preferredWidth() : e->preferredHeight())
                              : (axis == 0 ? e->flexibleWidth() : e->flexibleHeight());
        if (v < 0) continue;
        if (e->layoutPriority() > bestPriority) {
            bestPriority = e->layoutPriority();
            best = v;
        } else if (e->layoutPriority() == bestPriority) {
            // Equal priorities take the larger value, so the result does not depend on component
            // order.
            best = std::max(best, v);
        }
    }
    if (best >= 0) return best;
    // Keeps an object that states no preferred size at the size it has now, instead of collapsing
    // it to 0 when a group or fitter applies the result.
    if (kind == 1) return axis == 0 ? rt->rect().width : rt->rect().height;
    return 0;
}

// Null when the object has a plain Transform.
RectTransform* LayoutGroup::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

// Keeps the order of the transform's children, which is the order the groups place them in. An
// ignoreLayout flag counts only while its LayoutElement is enabled.
std::vector<RectTransform*> LayoutGroup::rectChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform()->children()) {
        auto* rt = dynamic_cast<RectTransform*>(t);
        if (!rt || !rt->gameObject()->activeInHierarchy()) continue;
        auto* le = rt->gameObject()->GetComponent<LayoutElement>();
        if (le && le->enabled() && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

// Pins both anchors of the axis to the group's left or top edge, so that sizeDelta is the size
// itself, then offsets by the pivot. With pos 10, size 100 and pivot 0.5 the anchored position is
// 60 horizontally and -60 vertically, since y grows upwards while pos runs down from the top. The
// other axis keeps its values, so the two axes can be set in separate calls.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    Vector2 amin = child->anchorMin(), amax = child->anchorMax(), sd = child->sizeDelta(),
            ap = child->anchoredPosition();
    Vector2 pivot = child->pivot();
    if (axis == 0) {
        amin.x = amax.x = 0;
        sd.x = size;
        ap.x = pos + size * pivot.x;
    } else {
        amin.y = amax.y = 1;
        sd.y = size;
        ap.y = -pos - size * (1 - pivot.y);
    }
    // Each setter is called only for a value that differs, so placing a child where it already is
    // changes nothing.
    if (child->anchorMin() != amin) child->set_anchorMin(amin);
    if (child->anchorMax() != amax) child->set_anchorMax(amax);
    if (child->sizeDelta() != sd) child->set_sizeDelta(sd);
    if (child->anchoredPosition() != ap) child->set_anchoredPosition(ap);
}

void LayoutGroup::SetChildPosAlongAxis(RectTransform* child, int axis, float pos) {
    // Read before the anchors are pinned, so a child that was stretched between its anchors keeps
    // the size it has at this moment.
    float size = axis == 0 ? child->rect().width : child->rect().height;
    SetChildAlongAxis(child, axis, pos, size);
}

// Shares out the space left over by the alignment factor and adds the leading padding. Width 300
// with padding 10 on both sides and 200 required leaves 80, so a factor of 0.5 starts at 10 + 40 =
// 50. The surplus may be negative: 320 required gives -40 and a start of -10, so centred content
// overhangs both sides equally.
float LayoutGroup::GetStartOffset(int axis, float required) const {
    Rect r = rectTransform()->rect();
    float available = axis == 0 ? r.width - padding.horizontal() : r.height - padding.vertical();
    float surplus = available - required;
    float align = axis == 0 ? AnchorX(childAlignment) : AnchorYFromTop(childAlignment);
    return (axis == 0 ? padding.left : padding.top) + surplus * align;
}

// Grid.

void GridLayoutGroup::CellCounts(int n, int& cols, int& rows) const {
    Rect r = rectTransform()->rect();
    cols = rows = 1;
    // No children means no cells, and returning here also keeps the divisions and the clamps to n
    // below away from 0.
    if (n <= 0) {
        cols = rows = 0;
        return;
    }
    if (constraint == Constraint::FixedColumnCount) {
        cols = std::max(1, constraintCount);
        // 7 children in 3 columns give 2 full rows and one for the remainder, so 3. The usual n +
        // cols - 1 could overflow, because constraintCount has no upper limit here.
        rows = n / cols + (n % cols != 0 ? 1 : 0);  // rounded up without overflowing
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        cols = n / rows + (n % rows != 0 ? 1 : 0);
    } else if (startAxis == Axis::Horizontal) {
        // A row of k cells has only k - 1 gaps, so one spacing is added to the width before
        // dividing by cell plus spacing. Width 320 with cells of 100 and spacing 10 gives 330 /
        // 110 = 3 columns. The extra 0.001 stops rounding error from flooring an exact fit to 2.
        float w = r.width - padding.horizontal() + spacing.x + 0.001f;
        // At least one column, even when a single cell is wider than the rect; the row count below
        // divides by this.
        cols = std::max(1, static_cast<int>(std::floor(w / (cellSize.x + spacing.x))));
        // Columns beyond the number of children would stay empty and would inflate the preferred
        // width.
        cols = std::min(cols, n);
        rows = (n + cols - 1) / cols;
    } else {
        float h = r.height - padding.vertical() + spacing.y + 0.001f;
        rows = std::max(1, static_cast<int>(std::floor(h / (cellSize.y + spacing.y))));
        rows = std::min(rows, n);
        cols = (n + rows - 1) / rows;
    }
}

// The children's own sizes play no part, only their number. Five children in 3 fixed columns with
// cells of 100 by 100 and spacing 10 ask for 320 by 210 plus padding. With a flexible constraint
// the counts come from the current rect, so the answer changes when the rect does.
void GridLayoutGroup::CalculateLayoutInput() {
    int n = static_cast<int>(rectChildren().size());
    int cols = 0, rows = 0;
    CellCounts(n, cols, rows);
    preferred_[0] = padding.horizontal() + cols * cellSize.x + std::max(0, cols - 1) * spacing.x;
    preferred_[1] = padding.vertical() + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
    // Cells are never shrunk, so the minimum equals the preferred size.
    min_[0] = preferred_[0];
    min_[1] = preferred_[1];
}

void GridLayoutGroup::SetLayout() {
    auto children = rectChildren();
    int n = static_cast<int>(children.size());
    int cols = 0, rows = 0;
    CellCounts(n, cols, rows);
    if (n == 0) return;
    // A fixed count can exceed the number of children: 5 columns with 2 children use only 2.
    // Aligning by the used cells keeps empty columns from pushing the visible ones off centre.
    int usedCols = startAxis == Axis::Horizontal ? std::min(cols, n) : cols;
    int usedRows = startAxis == Axis::Vertical ? std::min(rows, n) : rows;
    float reqW = usedCols * cellSize.x + (usedCols - 1) * spacing.x;
    float reqH = usedRows * cellSize.y + (usedRows - 1) * spacing.y;
    float startX = GetStartOffset(0, reqW), startY = GetStartOffset(1, reqH);
    // Positions are measured from the upper left, so a start corner on the right or at the bottom
    // is reached by mirroring the cell index.
    bool flipX = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool flipY = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int x, y;
        if (startAxis == Axis::Horizontal) {
            // Fills along the start axis first: with 3 columns, child 4 lands at column 1 of row
            // 1.
            x = i % cols;
            y = i / cols;
        } else {
            x = i / rows;
            y = i % rows;
        }
        // Mirrors within the used cells. With 3 used columns, child 3 moves from column 0 to
        // column 2, so an incomplete last row hugs the start corner's side.
        if (flipX) x = usedCols - 1 - x;
        if (flipY) y = usedRows - 1 - y;
        SetChildAlongAxis(children[i], 0, startX + (cellSize.x + spacing.x) * x, cellSize.x);
        SetChildAlongAxis(children[i], 1, startY + (cellSize.y + spacing.y) * y, cellSize.y);
    }
}

// Rows and columns.

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInput() {
    // Sums the children along the group's own direction and takes the largest across it. A row of
    // widths 100, 50 and 80 with spacing 10 asks for 250 plus padding, and for the height of its
    // tallest child.
    auto children = rectChildren();
    int main = vertical_ ? 1 : 0;
    for (int axis = 0; axis < 2; ++axis) {
        float pad = axis == 0 ? padding.horizontal() : padding.vertical();
        float total = 0, totalMin = 0;
        bool control = axis == 0 ? childControlWidth : childControlHeight;
        for (auto* c : children) {
            // Where the group does not control the size, the child's current rect counts as both
            // preferred and minimum, because SetLayout will leave that size as it is.
            float pref = control ? layout::GetPreferredSize(c, axis)
                                 : (axis == 0 ? c->rect().width : c->rect().height);
            float mn = control ? layout::GetMinSize(c, axis) : pref;
            if (axis == main) {
                total += pref;
                totalMin += mn;
            } else {
                total = std::max(total, pref);
                totalMin = std::max(totalMin, mn);
            }
        }
        // The empty check matters: size() is unsigned, so subtracting 1 from 0 would wrap to a
        // huge gap count.
        if (axis == main && !children.empty()) {
            total += spacing * (children.size() - 1);
            totalMin += spacing * (children.size() - 1);
        }
        preferred_[axis] = total + pad;
        min_[axis] = totalMin + pad;
    }
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
    auto children = rectChildren();
    // Done before sizes are gathered, since sizes and children are matched by index below.
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    int main = vertical_ ? 1 : 0, cross = 1 - main;
    Rect r = rectTransform()->rect();
    float availMain = main == 0 ? r.width - padding.horizontal() : r.height - padding.vertical();
    float availCross = cross == 0 ? r.width - padding.horizontal() : r.height - padding.vertical();
    bool controlMain = main == 0 ? childControlWidth : childControlHeight;
    bool controlCross = cross == 0 ? childControlWidth : childControlHeight;
    bool expandMain = main == 0 ? childForceExpandWidth : childForceExpandHeight;
    bool expandCross = cross == 0 ? childForceExpandWidth : childForceExpandHeight;

    // All main-axis sizes are needed before the first child is placed, because the surplus and the
    // start position depend on their sum.
    std::vector<float> sizes;
    float used = 0;
    for (auto* c : children) {
        float s = controlMain ? layout::GetPreferredSize(c, main)
                              : (main == 0 ? c->rect().width : c->rect().height);
        sizes.push_back(s);
        used += s;
    }
    if (!children.empty()) used += spacing * (children.size() - 1);
    // Negative when the children do not fit. They are not shrunk then; they keep their sizes and
    // run past the available space.
    float surplus = availMain - used;
    float extraEach = 0, extraGap = 0;
    // The surplus is split evenly, either into the children or, when the group may not resize
    // them, into the slots around them. With 380 available, three children of 100 and spacing 10,
    // used is 320 and each child or slot gains 20.
    if (surplus > 0 && expandMain && !children.empty()) {
        if (controlMain) {
            extraEach = surplus / children.size();
        } else {
            extraGap = surplus / children.size();
        }
    }
    // When expansion hands out the whole surplus, the slots fill the space and start at the
    // padding; otherwise the row or column is aligned as one block.
    float pos =
        (surplus > 0 && expandMain) ? (main == 0 ? padding.left : padding.top) : GetStartOffset(main, used);
    for (size_t i = 0; i < children.size(); ++i) {
        auto* c = children[i];
        float size = sizes[i] + extraEach;
        float slot = size + extraGap;
        float alignMain = main == 0 ? AnchorX(childAlignment) : AnchorYFromTop(childAlignment);
        // Aligns the child inside its slot. A size of 100 in a slot of 120 with factor 0.5 is
        // shifted by 10; when the child itself grew, slot equals size and the shift is 0.
        SetChildAlongAxis(c, main, pos + (slot - size) * alignMain, size);
        pos += slot + spacing;
        // Force-expand across the direction acts only when the group controls that size. Without
        // expansion the preferred size is used, capped at the available space.
        float crossSize =
            controlCross
                ? (expandCross ? availCross : std::min(availCross, layout::GetPreferredSize(c, cross)))
                : (cross == 0 ? c->rect().width : c->rect().height);
        float crossPos = GetStartOffset(cross, crossSize);
        SetChildAlongAxis(c, cross, crossPos, crossSize);
    }
}

// Fitter.

void ContentSizeFitter::SetLayout() {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (!rt) return;
    FitMode fits[2] = {horizontalFit, verticalFit};
    for (int axis = 0; axis < 2; ++axis) {
        if (fits[axis] == FitMode::Unconstrained) continue;
        // With PreferredSize and no layout element answering, GetSize returns the current size and
        // nothing changes; with MinSize it returns 0 in that case.
        float size = layout::GetSize(rt, axis, fits[axis] == FitMode::MinSize ? 0 : 1);
        float current = axis == 0 ? rt->rect().width : rt->rect().height;
        // The tolerance keeps float noise from resizing the rect again on each pass.
        if (std::fabs(size - current) > 1e-4f) rt->SetSizeWithCurrentAnchors(axis, size);
    }
}

// Rebuilder.

namespace {
// Children go first because a parent's group totals the sizes they report and the rects their
// fitters set. On one object groups run before fitters, so a fitter reads the preferred_ and min_
// just computed rather than those of an earlier pass.
void SizesBottomUp(SceneObject* o) {
    for (Transform* c : o->transform()->children())
        if (c->gameObject()->activeInHierarchy()) SizesBottomUp(c->gameObject());
    for (auto* g : o->GetComponents<LayoutGroup>())
        if (g->enabled()) g->CalculateLayoutInput();
    for (auto* f : o->GetComponents<ContentSizeFitter>())
        if (f->enabled()) f->SetLayout();
}
// A parent places its children before they place theirs, so each nested group works from the rect
// its parent has just given it.
void PlaceTopDown(SceneObject* o) {
    for (auto* g : o->GetComponents<LayoutGroup>())
        if (g->enabled()) {
            // Repeated here because the parent may have resized this rect since the upward walk,
            // which can change a flexible grid's counts and therefore the size it reports.
            g->CalculateLayoutInput();
            g->SetLayout();
        }
    for (Transform* c : o->transform()->children())
        if (c->gameObject()->activeInHierarchy()) PlaceTopDown(c->gameObject());
}
}  // namespace

// Runs the same pass and drops both outputs, for callers that only need the layout to be current.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    std::vector<Graphic*> graphics;
    bool codeRan = false;
    RebuildLayout(rect, graphics, codeRan);
}

void LayoutRebuilder::RebuildLayout(RectTransform* rect, std::vector<Graphic*>& graphics, bool& codeRan) {
    // Cleared before the null check, so a null rect yields an empty list rather than the caller's
    // old entries. codeRan is only ever raised, never reset: the caller sets it to false first and
    // may gather it over several calls.
    graphics.clear();
    if (!rect || !rect->gameObject()) return;
    SceneObject* root = rect->gameObject();
    // The walks only run groups and fitters: with none alive they would do nothing.
    if (layout::LiveLayoutComponent::count() > 0) {
        codeRan = true;
        SizesBottomUp(root);
        PlaceTopDown(root);
        // Fitters whose content was just placed (groups sized by their children).
        SizesBottomUp(root);
        PlaceTopDown(root);
    }
    // Collected after the walks, so the list reflects the tree and sizes they left. It holds the
    // subtree's graphics whether or not each one needed a rebuild.
    graphics = rect->GetComponentsInChildren<Graphic>();
    for (Graphic* g : graphics) {
        // RebuildIfNeeded may do nothing, so a change in the graphic's counter is what shows that
        // its rebuild ran.
        const int before = g->rebuildCount();
        g->RebuildIfNeeded();
        if (g->rebuildCount() != before) codeRan = true;
    }
}

}  // namespace engine
