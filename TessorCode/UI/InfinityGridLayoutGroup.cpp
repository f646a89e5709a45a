#include "TessorCode/UI/InfinityGridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "Engine/Core/CallOut.h"
#include "Engine/Core/DestroyBarrier.h"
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

bool InfinityGridLayoutGroup::Sideways() const {
    engine::GridLayoutGroup* g = grid_.TryGet();
    return g && g->constraint != engine::GridLayoutGroup::Constraint::FixedColumnCount;
}

int InfinityGridLayoutGroup::Columns() const {
    engine::GridLayoutGroup* g = grid_.TryGet();
    if (!g || g->constraint != engine::GridLayoutGroup::Constraint::FixedColumnCount) return 3;
    return std::max(1, g->constraintCount);
}

int InfinityGridLayoutGroup::RowCount() const {
    const int c = Columns();
    return amount <= 0 ? 0 : amount / c + (amount % c != 0 ? 1 : 0);
}

float InfinityGridLayoutGroup::RowHeight() const {
    engine::GridLayoutGroup* g = grid_.TryGet();
    return g ? g->cellSize.y + g->spacing.y : 0.0f;
}

int InfinityGridLayoutGroup::Rows() const {
    engine::GridLayoutGroup* g = grid_.TryGet();
    if (!g) return 1;
    if (g->constraint == engine::GridLayoutGroup::Constraint::FixedRowCount)
        return std::max(1, g->constraintCount);
    // Without a row count: the rows that fit the content's height, as the grid counts them.
    const float cell = g->cellSize.y + g->spacing.y;
    RectTransform* content = Content();
    if (cell <= 0.0f || !content) return 1;
    const float h = content->rect().height - g->padding.vertical() + g->spacing.y + 0.001f;
    const double fit = std::floor(static_cast<double>(h) / cell);
    if (!(fit >= 1.0)) return 1;
    return fit >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                       : static_cast<int>(fit);
}

int InfinityGridLayoutGroup::ColumnCount() const {
    const int r = Rows();
    return amount <= 0 ? 0 : amount / r + (amount % r != 0 ? 1 : 0);
}

float InfinityGridLayoutGroup::ColumnWidth() const {
    engine::GridLayoutGroup* g = grid_.TryGet();
    return g ? g->cellSize.x + g->spacing.x : 0.0f;
}

void InfinityGridLayoutGroup::WarnCount() {
    engine::GridLayoutGroup* g = grid_.TryGet();
    if (warnedCount_ || !g || g->constraint == engine::GridLayoutGroup::Constraint::Flexible ||
        g->constraintCount > 0)
        return;
    warnedCount_ = true;
    const bool columns = g->constraint == engine::GridLayoutGroup::Constraint::FixedColumnCount;
    engine::Log::Warning(std::string("InfinityGridLayoutGroup: a ") + (columns ? "column" : "row") +
                         " count of " + std::to_string(g->constraintCount) + " counts as 1");
}

void InfinityGridLayoutGroup::Init(int count) {
    if (count < 0) {
        engine::Log::Warning("InfinityGridLayoutGroup: an item count below 0 counts as 0");
        count = 0;
    }
    amount = count;
    // On an inactive object just the count is stored; the cells are built by an Init call made
    // while it is active.
    if (gameObject()->activeInHierarchy()) StartRoutine(InitChildren());
}

int InfinityGridLayoutGroup::PoolLines(float view) const {
    // Enough lines for the margin line before the view, every line a view can
    // straddle (one more than it holds whole) and `offsetHeight` beyond: never
    // fewer than the view needs, however tall a cell is against the offset.
    // Worked out in double and capped at the lines the items take, so no size
    // or count from a scene can overflow.
    const double step = std::max(static_cast<double>(LineStep()), 1.0);
    const double v = std::isfinite(view) ? std::max(static_cast<double>(view), 0.0) : 0.0;
    const double o = std::max(offsetHeight, 0);
    const double lines = std::max(std::ceil((v + o) / step) + 1.0, std::ceil(v / step) + 2.0);
    const int all = LineCount();
    return lines >= static_cast<double>(all) ? all : static_cast<int>(lines);
}

void InfinityGridLayoutGroup::RestoreRecordedOrder(RectTransform* content) {
    // The recorded order, sorted by index (a map keyed by pointer walks in
    // address order): setting the indexes from the lowest up puts every
    // recorded cell back in place; cells without a record follow them.
    std::vector<std::pair<int, Transform*>> order;
    for (size_t i = 0; i < content->childCount(); ++i) {
        Transform* c = content->GetChild(i);
        auto it = childsSiblingIndex.find(c);
        if (it != childsSiblingIndex.end()) order.emplace_back(it->second, c);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [index, c] : order) c->SetSiblingIndex(index);
}

void InfinityGridLayoutGroup::RecordNewCells(RectTransform* content) {
    // Records of cells no longer under the content go (a freed cell's address
    // may be reused); cells made since the last set-up get theirs.
    std::map<const Transform*, Vector2> positions;
    std::map<const Transform*, int> indexes;
    for (size_t i = 0; i < content->childCount(); ++i) {
        Transform* c = content->GetChild(i);
        auto pos = childsAnchoredPos.find(c);
        auto idx = childsSiblingIndex.find(c);
        if (pos != childsAnchoredPos.end() && idx != childsSiblingIndex.end()) {
            positions[c] = pos->second;
            indexes[c] = idx->second;
            continue;
        }
        if (auto* rt = dynamic_cast<RectTransform*>(c)) positions[c] = rt->anchoredPosition();
        indexes[c] = c->GetSiblingIndex();
    }
    childsAnchoredPos = std::move(positions);
    childsSiblingIndex = std::move(indexes);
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
    WarnCount();
    // Only the lines that fit the view and a margin are made: the rest is recycled.
    const bool sideways = Sideways();
    float view = 0.0f;
    if (auto* parentRect = dynamic_cast<RectTransform*>(content->parent()))
        view = sideways ? parentRect->rect().width : parentRect->rect().height;
    const long long pool =
        std::min(static_cast<long long>(amount), static_cast<long long>(PoolLines(view)) * PerLine());
    // A later set-up lays the cells out in their recorded order, so the cells
    // made now (and at any set-up since the first) come after them in data order.
    if (hasInit) RestoreRecordedOrder(content);
    // All copies in this frame: the template never shows on its own for long.
    engine::Ref<RectTransform> contentRef(content);
    while (static_cast<long long>(content->childCount()) < pool) {
        engine::Instantiate(content->GetChild(0)->gameObject(), content, true);
        if (!self || !contentRef) co_return;
        if (content->childCount() == 0) co_return;
    }
    g = grid_.TryGet();
    if (!g) co_return;
    g->set_enabled(true);
    // A sideways grid fills its columns top to bottom: the pool is laid out column by column.
    const engine::GridLayoutGroup::Axis startAxis = g->startAxis;
    if (sideways) g->startAxis = engine::GridLayoutGroup::Axis::Vertical;
    auto* fitter = GetComponent<engine::ContentSizeFitter>();
    if (fitter) fitter->set_enabled(true);
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    co_await engine::WaitFixedStep{};
    if (!self) co_return;
    g = grid_.TryGet();
    if (g) {
        g->set_enabled(false);
        g->startAxis = startAxis;
    }
    if (auto* f = GetComponent<engine::ContentSizeFitter>()) f->set_enabled(false);
    content = Content();
    if (!content) co_return;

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
        RecordNewCells(content);
    } else {
        RecordNewCells(content);
        content->set_anchoredPosition(gridLayoutPos);
        content->set_sizeDelta(gridLayoutSize);
        children.clear();
        realIndex = realIndexUp = -1;
        RestoreRecordedOrder(content);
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
    // Handles: the fill callback may destroy children.
    std::vector<engine::Ref<RectTransform>> kids;
    for (size_t i = 0; i < content->childCount(); ++i)
        if (auto* rt = dynamic_cast<RectTransform*>(content->GetChild(i))) kids.emplace_back(rt);
    contentRef = content;
    for (const engine::Ref<RectTransform>& kid : kids) {
        RectTransform* rt = kid.TryGet();
        if (!rt) continue;
        children.emplace_back(rt);
        Refill(rt, static_cast<int>(children.size()) - 1);
        if (!self || !contentRef) co_return;
    }
    startPosition = content->anchoredPosition();
    realIndex = static_cast<int>(children.size()) - 1;
    realIndexUp = 0;
    hasInit = true;
    if (Sideways())
        content->set_sizeDelta(
            Vector2(ColumnWidth() * static_cast<float>(ColumnCount()), content->sizeDelta().y));
    else
        content->set_sizeDelta(Vector2(0, RowHeight() * static_cast<float>(RowCount())));
}

void InfinityGridLayoutGroup::Refill(RectTransform* child, int dataIndex) {
    const bool shown = dataIndex >= 0 && dataIndex < amount;
    child->gameObject()->SetActive(shown);
    if (shown && onUpdateBack)
        engine::CallOut::Run("InfinityGridLayoutGroup.onUpdateBack", onUpdateBack, dataIndex,
                             static_cast<Transform*>(child));
}

int InfinityGridLayoutGroup::LastLivingChild() const {
    for (int i = static_cast<int>(children.size()) - 1; i >= 0; --i)
        if (children[static_cast<size_t>(i)]) return i;
    return -1;
}

int InfinityGridLayoutGroup::FirstLivingChild() const {
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i]) return static_cast<int>(i);
    return -1;
}

void InfinityGridLayoutGroup::ScrollCallback(Vector2) {
    // A scroll made from the fill callback runs as one more pass once the
    // running one is done, so a pass never sees the pool half moved.
    if (scrolling_) {
        scrollAgain_ = true;
        return;
    }
    engine::DestroyBarrier barrier;  // the callback may destroy the grid or its cells
    engine::Ref<InfinityGridLayoutGroup> self(this);
    scrolling_ = true;
    int passes = 0;
    do {
        scrollAgain_ = false;
        ScrollPass();
        if (!self) return;
    } while (scrollAgain_ && ++passes < engine::kMaxCallOutDepth);
    if (scrollAgain_)
        engine::Log::Error("InfinityGridLayoutGroup: the fill callback keeps scrolling; stopped");
    scrolling_ = false;
    scrollAgain_ = false;
}

void InfinityGridLayoutGroup::ScrollPass() {
    RectTransform* content = Content();
    if (!hasInit || !content || static_cast<int>(content->childCount()) < minAmount || children.empty())
        return;
    if (!grid_.TryGet()) return;
    const float step = LineStep();
    if (step <= 0.0f) return;
    const int perLine = PerLine();
    const int pooled = static_cast<int>(children.size());
    const int poolLines = pooled / perLine + (pooled % perLine != 0 ? 1 : 0);
    // How far the content has moved towards its end (up for rows, left for columns);
    // the pool should start one line before the view's first line.
    const int axis = Axis();
    const float scrolled = (content->anchoredPosition()[axis] - gridLayoutPos[axis]) * -Forward();
    const int lastFirst = std::max(0, LineCount() - poolLines);
    const double line = std::floor(static_cast<double>(scrolled) / step) - 1.0;
    const int wantFirst = !(line > 0.0) ? 0 : line >= lastFirst ? lastFirst : static_cast<int>(line);
    engine::Ref<InfinityGridLayoutGroup> self(this);
    if (std::abs(wantFirst - realIndexUp / perLine) >= poolLines) {
        // A jump past the whole pool: every child is placed and refilled once.
        JumpTo(wantFirst);
    } else {
        for (int guard = 0; guard < poolLines && realIndexUp / perLine < wantFirst && self; ++guard)
            MoveFirstLineToEnd();
        for (int guard = 0; guard < poolLines && realIndexUp / perLine > wantFirst && self; ++guard)
            MoveLastLineToFront();
    }
    if (!self) return;
    if (RectTransform* c = Content()) startPosition = c->anchoredPosition();
}

void InfinityGridLayoutGroup::MoveFirstLineToEnd() {
    const int perLine = PerLine();
    const int axis = Axis();
    // A cell destroyed by the fill callback keeps its slot (its item shows
    // nothing): the line is placed from the last living cell.
    const int anchor = LastLivingChild();
    if (anchor < 0) return;
    // Each child keeps its place across the line; the line goes one step past the last.
    const int lastLine = (realIndexUp + static_cast<int>(children.size()) - 1) / perLine;
    const int anchorLine = (realIndexUp + anchor) / perLine;
    const float at = children[static_cast<size_t>(anchor)]->anchoredPosition()[axis] +
                     Forward() * LineStep() * static_cast<float>(lastLine - anchorLine + 1);
    engine::Ref<InfinityGridLayoutGroup> self(this);
    int moved = 0;
    for (int k = 0; k < perLine && !children.empty(); ++k) {
        engine::Ref<RectTransform> slot = children.front();
        children.erase(children.begin());
        children.push_back(slot);
        ++realIndex;
        ++realIndexUp;
        ++moved;
        RectTransform* first = slot.TryGet();
        if (!first) continue;
        Vector2 p = first->anchoredPosition();
        p[axis] = at;
        first->set_anchoredPosition(p);
        first->SetAsLastSibling();
        Refill(first, realIndex);
        if (!self) return;
    }
    if (moved != perLine) engine::Log::Error("没有移动3个" + std::to_string(moved));
}

void InfinityGridLayoutGroup::MoveLastLineToFront() {
    const int perLine = PerLine();
    const int axis = Axis();
    const int anchor = FirstLivingChild();
    if (anchor < 0) return;
    const int firstLine = realIndexUp / perLine;
    const int anchorLine = (realIndexUp + anchor) / perLine;
    const float at = children[static_cast<size_t>(anchor)]->anchoredPosition()[axis] -
                     Forward() * LineStep() * static_cast<float>(anchorLine - firstLine + 1);
    engine::Ref<InfinityGridLayoutGroup> self(this);
    int moved = 0;
    for (int k = 0; k < perLine && !children.empty(); ++k) {
        engine::Ref<RectTransform> slot = children.back();
        children.pop_back();
        children.insert(children.begin(), slot);
        --realIndex;
        --realIndexUp;
        ++moved;
        RectTransform* last = slot.TryGet();
        if (!last) continue;
        Vector2 p = last->anchoredPosition();
        p[axis] = at;
        last->set_anchoredPosition(p);
        last->SetAsFirstSibling();
        Refill(last, realIndexUp);
        if (!self) return;
    }
    if (moved != perLine) engine::Log::Error("没有移动3个" + std::to_string(moved));
}

void InfinityGridLayoutGroup::JumpTo(int firstLine) {
    const int perLine = PerLine();
    const int axis = Axis();
    const int anchor = FirstLivingChild();
    if (anchor < 0) return;
    const float step = Forward() * LineStep();
    const int anchorLine = (realIndexUp + anchor) / perLine;
    const float base = children[static_cast<size_t>(anchor)]->anchoredPosition()[axis] +
                       step * static_cast<float>(firstLine - anchorLine);
    realIndexUp = firstLine * perLine;
    realIndex = realIndexUp + static_cast<int>(children.size()) - 1;
    // A snapshot: the refill callback may change the list.
    const std::vector<engine::Ref<RectTransform>> pool = children;
    engine::Ref<InfinityGridLayoutGroup> self(this);
    for (size_t i = 0; i < pool.size(); ++i) {
        RectTransform* c = pool[i].TryGet();
        if (!c) continue;
        Vector2 p = c->anchoredPosition();
        p[axis] = base + step * static_cast<float>(static_cast<int>(i) / perLine);
        c->set_anchoredPosition(p);
        Refill(c, realIndexUp + static_cast<int>(i));
        if (!self) return;
    }
}

}  // namespace Tessor
