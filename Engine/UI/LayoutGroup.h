#pragma once
// Layout groups place their direct children (those active, without
// LayoutElement.ignoreLayout); ContentSizeFitter sizes its own rect to its
// content. Both run in the layout pass (once per frame before rendering) and
// in LayoutRebuilder::ForceRebuildLayoutImmediate.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/UI/LayoutElement.h"
#include "Engine/UI/UITypes.h"

namespace engine {

class Graphic;

namespace layout {
// Counts the live layout groups and fitters (copies included), so the layout
// pass can tell that a scene has none and skip its walks.
class LiveLayoutComponent {
public:
    LiveLayoutComponent();
    LiveLayoutComponent(const LiveLayoutComponent&);
    LiveLayoutComponent& operator=(const LiveLayoutComponent&) = default;
    ~LiveLayoutComponent();
    // Layout groups and fitters alive now, enabled or not.
    static int count();
};
}  // namespace layout

// The base of the layout groups that place their children.
class LayoutGroup : public Behaviour, public ILayoutElement {
    RTTR_ENABLE(Behaviour)
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    RectTransform* rectTransform() const;
    std::vector<RectTransform*> rectChildren() const;
    // Places the children.
    virtual void SetLayout() = 0;
    float preferredWidth() const override { return preferred_[0]; }
    float preferredHeight() const override { return preferred_[1]; }
    float minWidth() const override { return min_[0]; }
    float minHeight() const override { return min_[1]; }
    // Computes preferred and min sizes from the children.
    virtual void CalculateLayoutInput() = 0;

protected:
    // Places a child at (x, y) from the group's top-left corner with that size.
    void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    void SetChildPosAlongAxis(RectTransform* child, int axis, float pos);
    // Offset to align content of `required` size in the available space.
    float GetStartOffset(int axis, float required) const;
    float preferred_[2] = {0, 0};
    float min_[2] = {0, 0};

private:
    layout::LiveLayoutComponent live_;
};

// Places children in a grid of cells.
class GridLayoutGroup : public LayoutGroup {
    RTTR_ENABLE(LayoutGroup)
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayout() override;
    void CalculateLayoutInput() override;
    // Columns and rows for `n` children in the current rect.
    void CellCounts(int n, int& columns, int& rows) const;
};

// Places children in a row or a column.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    RTTR_ENABLE(LayoutGroup)
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool reverseArrangement = false;

    void SetLayout() override;
    void CalculateLayoutInput() override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
};

// Places children in a row.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    RTTR_ENABLE(HorizontalOrVerticalLayoutGroup)
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

// Places children in a column.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    RTTR_ENABLE(HorizontalOrVerticalLayoutGroup)
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Sizes its rect to its content.
class ContentSizeFitter : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout();

private:
    layout::LiveLayoutComponent live_;
};

// Runs the layout passes.
class LayoutRebuilder {
public:
    // Runs fitters and groups of the subtree at `rect` now (children first for
    // sizes, then parents place them), then rebuilds dirty graphics in it.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    // The same, giving the graphics of the subtree it rebuilt (in tree order) and
    // setting `codeRan` when it ran a group, a fitter or a graphic's rebuild (code
    // that could change the tree); the frame's layout pass uses them.
    static void RebuildLayout(RectTransform* rect, std::vector<Graphic*>& graphics, bool& codeRan);
    static void MarkLayoutForRebuild(RectTransform* rect) { ForceRebuildLayoutImmediate(rect); }
};

}  // namespace engine
