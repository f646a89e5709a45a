#include "TessorCode/UI/InfinityGridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Serialize/Instantiate.h"
#include "Engine/UI/ScrollRect.h"

namespace Tessor {

using engine::RectTransform;
using engine::Transform;
using engine::Vector2;

void InfinityGridLayoutGroup::Awake() { grid_ = GetComponent<engine::GridLayoutGroup>(); }

RectTransform* InfinityGridLayoutGroup::Content() const { return dynamic_cast<RectTransform*>(transform()); }

int InfinityGridLayoutGroup::Columns() const {
    engine::GridLayoutGroup* g = grid_.TryGet();
    if (!g || g->constraint != engine::GridLayoutGroup::Constraint::FixedColumnCount) return 3;
    return std::max(1, g->constraintCount);
}

int InfinityGridLayoutGroup::RowCount() const {
    const int c = Columns();
    return amount <= 0 ? 0 : (amount + c - 1) / c;
}

float InfinityGridLayoutGroup::RowHeight() const {
    engine::GridLayoutGroup* g = grid_.TryGet();
    return g ? g->cellSize.y + g->spacing.y : 0.0f;
}

void InfinityGridLayoutGroup::Init(int count) {
    if (count < 0) {
        engine::Log::Warning("InfinityGridLayoutGroup: an item count below 0 counts as 0");
        count = 0;
    }
    amount = count;
    if (gameObject()->activeInHierarchy()) StartRoutine(InitChildren());
}

engine::Routine InfinityGridLayoutGroup::InitChildren() {
    engine::Ref<InfinityGridLayoutGroup> self(this);
    co_await engine::NextFrame{};
    if (!self) co_return;
    engine::GridLayoutGroup* g = grid_.TryGet();
    RectTransform* content = Content();
    if (!g || !content || content->childCount() == 0) {
        engine::Log::Error("InfinityGridLayoutGroup: '" + gameObject()->name() +
                           "' needs a grid layout and a first child as the row template");
        co_return;
    }
    if (g->constraint == engine::GridLayoutGroup::Constraint::FixedColumnCount && g->constraintCount <= 0 &&
        !warnedColumns_) {
        warnedColumns_ = true;
        engine::Log::Warning("InfinityGridLayoutGroup: a column count of " +
                             std::to_string(g->constraintCount) + " counts as 1");
    }
    // Only the rows that fit the view and a margin are made: the rest is recycled.
    const int cols = Columns();
    float viewH = 0.0f;
    if (auto* parentRect = dynamic_cast<RectTransform*>(content->parent())) viewH = parentRect->rect().height;
    const float rowH = std::max(RowHeight(), 1.0f);
    const int poolRows =
        static_cast<int>(std::ceil((viewH + static_cast<float>(std::max(offsetHeight, 0))) / rowH)) + 1;
    const int pool = std::min(amount, poolRows * cols);
    while (static_cast<int>(content->childCount()) < pool) {
        engine::Instantiate(content->GetChild(0)->gameObject(), content, true);
        co_await engine::NextFrame{};
        if (!self) co_return;
        content = Content();
    }
    g->set_enabled(true);
    auto* fitter = GetComponent<engine::ContentSizeFitter>();
    if (fitter) fitter->set_enabled(true);
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    co_await engine::WaitFixedStep{};
    if (!self) co_return;
    g = grid_.TryGet();
    if (g) g->set_enabled(false);
    if (auto* f = GetComponent<engine::ContentSizeFitter>()) f->set_enabled(false);
    content = Content();

    if (!hasInit) {
        gridLayoutPos = content->anchoredPosition();
        gridLayoutSize = content->sizeDelta();
        if (Transform* p = content->parent()) {
            if (auto* s = p->gameObject()->GetComponentInParent<engine::ScrollRect>(true)) {
                scroll_ = s;
                listenerId_ = s->onValueChanged.AddListener([self](Vector2 v) {
                    if (auto* me = self.TryGet()) me->ScrollCallback(v);
                });
            }
        }
        for (size_t i = 0; i < content->childCount(); ++i) {
            Transform* c = content->GetChild(i);
            if (auto* rt = dynamic_cast<RectTransform*>(c)) childsAnchoredPos[c] = rt->anchoredPosition();
            childsSiblingIndex[c] = c->GetSiblingIndex();
        }
    } else {
        content->set_anchoredPosition(gridLayoutPos);
        content->set_sizeDelta(gridLayoutSize);
        children.clear();
        realIndex = realIndexUp = -1;
        for (auto& [t, index] : childsSiblingIndex)
            for (size_t i = 0; i < content->childCount(); ++i)
                if (content->GetChild(i) == t) content->GetChild(i)->SetSiblingIndex(index);
        for (size_t i = 0; i < content->childCount(); ++i) {
            Transform* c = content->GetChild(i);
            auto it = childsAnchoredPos.find(c);
            if (it == childsAnchoredPos.end()) {
                engine::Log::Info("childsAnchoredPosition no contain " + c->gameObject()->name());
                continue;
            }
            if (auto* rt = dynamic_cast<RectTransform*>(c)) rt->set_anchoredPosition(it->second);
        }
    }
    children.clear();
    std::vector<RectTransform*> kids;
    for (size_t i = 0; i < content->childCount(); ++i)
        if (auto* rt = dynamic_cast<RectTransform*>(content->GetChild(i))) kids.push_back(rt);
    engine::Ref<RectTransform> contentRef(content);
    for (RectTransform* rt : kids) {
        children.emplace_back(rt);
        Refill(rt, static_cast<int>(children.size()) - 1);
        if (!self || !contentRef) co_return;
    }
    startPosition = content->anchoredPosition();
    realIndex = static_cast<int>(children.size()) - 1;
    realIndexUp = 0;
    hasInit = true;
    content->set_sizeDelta(Vector2(0, RowHeight() * static_cast<float>(RowCount())));
}

void InfinityGridLayoutGroup::Refill(RectTransform* child, int dataIndex) {
    const bool shown = dataIndex >= 0 && dataIndex < amount;
    child->gameObject()->SetActive(shown);
    if (shown && onUpdateBack) onUpdateBack(dataIndex, child);
}

void InfinityGridLayoutGroup::ScrollCallback(Vector2) {
    RectTransform* content = Content();
    if (!hasInit || !content || static_cast<int>(content->childCount()) < minAmount || children.empty())
        return;
    engine::GridLayoutGroup* g = grid_.TryGet();
    if (!g || g->constraint != engine::GridLayoutGroup::Constraint::FixedColumnCount) return;
    const float rowH = RowHeight();
    if (rowH <= 0.0f) return;
    const int cols = Columns();
    const int poolRows = (static_cast<int>(children.size()) + cols - 1) / cols;
    // The first data row the pool should start at: one row above the view's top.
    const float scrolled = content->anchoredPosition().y - gridLayoutPos.y;
    int wantFirst = static_cast<int>(std::floor(scrolled / rowH)) - 1;
    wantFirst = std::clamp(wantFirst, 0, std::max(0, RowCount() - poolRows));
    engine::Ref<InfinityGridLayoutGroup> self(this);
    // Bounded by the pool per call: a far jump refills every row once at most.
    for (int guard = 0; guard < poolRows && realIndexUp / cols < wantFirst && self; ++guard) MoveTopRowDown();
    for (int guard = 0; guard < poolRows && realIndexUp / cols > wantFirst && self; ++guard)
        MoveBottomRowUp();
    if (!self) return;
    if (RectTransform* c = Content()) startPosition = c->anchoredPosition();
}

void InfinityGridLayoutGroup::MoveTopRowDown() {
    const int cols = Columns();
    if (children.empty() || !children.back()) return;
    // Each child keeps its column x; the row goes one row below the last.
    const float y = children.back()->anchoredPosition().y - RowHeight();
    engine::Ref<InfinityGridLayoutGroup> self(this);
    int moved = 0;
    for (int k = 0; k < cols && !children.empty(); ++k) {
        RectTransform* first = children.front().TryGet();
        if (!first) break;
        first->set_anchoredPosition(Vector2(first->anchoredPosition().x, y));
        first->SetAsLastSibling();
        children.erase(children.begin());
        children.emplace_back(first);
        ++realIndex;
        ++realIndexUp;
        ++moved;
        Refill(first, realIndex);
        if (!self) return;
    }
    if (moved != cols) engine::Log::Error("没有移动3个" + std::to_string(moved));
}

void InfinityGridLayoutGroup::MoveBottomRowUp() {
    const int cols = Columns();
    if (children.empty() || !children.front()) return;
    const float y = children.front()->anchoredPosition().y + RowHeight();
    engine::Ref<InfinityGridLayoutGroup> self(this);
    int moved = 0;
    for (int k = 0; k < cols && !children.empty(); ++k) {
        RectTransform* last = children.back().TryGet();
        if (!last) break;
        last->set_anchoredPosition(Vector2(last->anchoredPosition().x, y));
        last->SetAsFirstSibling();
        children.pop_back();
        children.insert(children.begin(), engine::Ref<RectTransform>(last));
        --realIndex;
        --realIndexUp;
        ++moved;
        Refill(last, realIndexUp);
        if (!self) return;
    }
    if (moved != cols) engine::Log::Error("没有移动3个" + std::to_string(moved));
}

}  // namespace Tessor
