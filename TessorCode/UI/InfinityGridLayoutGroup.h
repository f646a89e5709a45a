#pragma once
// A recycling grid for long scroll lists: the content object (next to a grid
// layout constrained to a column count and a content-size fitter) keeps only
// the rows that fit the view plus a margin; rows that scroll out at one end are
// moved to the other and refilled through onUpdateBack(dataIndex, child).
#include <functional>
#include <map>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Coroutines/Routine.h"
#include "Engine/UI/LayoutGroup.h"

namespace engine {
class ScrollRect;
}

namespace Tessor {

class InfinityGridLayoutGroup : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    int minAmount = 0;
    int amount = 0;
    std::function<void(int, engine::Transform*)> onUpdateBack;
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
    // Shows `count` data rows (starts the set-up routine when active).
    void Init(int count);
    // The scroll handler (added to the scroll view's value-changed event).
    void ScrollCallback(engine::Vector2 value);

    // Columns of the grid (at least 1) and rows needed for `amount` items, rounded up.
    int Columns() const;
    int RowCount() const;
    float RowHeight() const;

private:
    engine::Routine InitChildren();
    engine::RectTransform* Content() const;
    void MoveTopRowDown();
    void MoveBottomRowUp();
    void Refill(engine::RectTransform* child, int dataIndex);

    engine::Ref<engine::GridLayoutGroup> grid_;
    engine::Ref<engine::ScrollRect> scroll_;
    int listenerId_ = 0;
    bool warnedColumns_ = false;
};

}  // namespace Tessor
