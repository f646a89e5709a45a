#pragma once
// A recycling grid for long scroll lists: the content object (next to a grid
// layout and a content-size fitter) keeps only the lines of cells that fit the
// view plus a margin; lines that scroll out at one end are moved to the other
// and refilled through onUpdateBack(dataIndex, child).
// A grid constrained to a column count scrolls vertically and recycles rows
// (items fill each row left to right); any other grid scrolls sideways and
// recycles columns (items fill each column top to bottom).
#include <functional>
#include <map>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/LayoutGroup.h"

namespace engine {
class ScrollRect;
}

namespace Tessor {

// The recycling grid: a long scroll list that keeps only the cells in view.
class InfinityGridLayoutGroup : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    int minAmount = 0;
    int amount = 0;
    std::function<void(int, engine::Transform*)> onUpdateBack;
    // Extra length along the scrolling axis kept filled beyond the view.
    int offsetHeight = 300;
    std::vector<engine::Ref<engine::RectTransform>> children;
    int realIndex = -1;
    int realIndexUp = -1;
    engine::Vector2 startPosition;
    engine::Vector2 gridLayoutPos;
    engine::Vector2 gridLayoutSize;
    std::map<const engine::Transform*, engine::Vector2> childsAnchoredPos;
    std::map<const engine::Transform*, int> childsSiblingIndex;
    bool hasInit = false;

    void Awake() override;
    // Shows `count` data items (starts the set-up routine when active).
    void Init(int count);
    // The scroll handler (added to the scroll view's value-changed event).
    void ScrollCallback(engine::Vector2 value);

    // True when the grid is not constrained to a column count: it scrolls sideways.
    bool Sideways() const;
    // Vertical grids: columns (at least 1; 3 without a column count) and rows
    // needed for `amount` items, rounded up.
    int Columns() const;
    int RowCount() const;
    float RowHeight() const;
    // Sideways grids: rows (the row count, at least 1; without one, the rows
    // that fit the content's height) and columns needed for `amount` items,
    // rounded up.
    int Rows() const;
    int ColumnCount() const;
    float ColumnWidth() const;

private:
    engine::Routine InitChildren();
    engine::RectTransform* Content() const;
    // The scrolling axis (0 x, 1 y), cells per recycled line, the line's
    // length along the axis with spacing, lines for `amount` items, and the
    // sign of the axis from the first line to the next.
    int Axis() const { return Sideways() ? 0 : 1; }
    int PerLine() const { return Sideways() ? Rows() : Columns(); }
    float LineStep() const { return Sideways() ? ColumnWidth() : RowHeight(); }
    int LineCount() const { return Sideways() ? ColumnCount() : RowCount(); }
    float Forward() const { return Sideways() ? 1.0f : -1.0f; }
    void WarnCount();
    // Lines of cells to keep for a view `view` long along the scrolling axis.
    int PoolLines(float view) const;
    void RestoreRecordedOrder(engine::RectTransform* content);
    void RecordNewCells(engine::RectTransform* content);
    void MoveFirstLineToEnd();
    void MoveLastLineToFront();
    // Places the whole pool at data line `firstLine` at once (a far jump).
    void JumpTo(int firstLine);
    // Runs onUpdateBack through CallOut (a throw is logged, the pass goes on).
    void Refill(engine::RectTransform* child, int dataIndex);
    // One scroll pass; ScrollCallback runs it again for a scroll made meanwhile.
    void ScrollPass();
    // Indexes in `children` of the last and first cells still alive, or -1.
    int LastLivingChild() const;
    int FirstLivingChild() const;

    engine::Ref<engine::GridLayoutGroup> grid_;
    engine::Ref<engine::ScrollRect> scroll_;
    int listenerId_ = 0;
    bool warnedCount_ = false;
    bool scrolling_ = false;
    bool scrollAgain_ = false;
};

}  // namespace Tessor
