/*
 * Scrolls by writing the content's anchored position and works out the scrolled fraction from the
 * two rectangles whenever it is asked for, so no scroll value is stored. Position setters and
 * drags both end in SetContentPosition, which applies the axis locks, clamps and raises the change
 * event. A drag needs OnBeginDrag first: it records the starting pointer and content positions
 * from which OnDrag computes its target.
 */
#include "Engine/UI/ScrollRect.h"

#include <algorithm>

#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransformUtility.h"

namespace engine {

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.TryGet()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

bool ScrollRect::Bounds(Rect& contentR, Rect& viewR) const {
    RectTransform* view = ViewRect();
    RectTransform* c = content.TryGet();
    if (!view || !c) return false;
    viewR = view->rect();
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    // The limits start inverted so the first corner replaces them. All four corners are needed
    // because content rotated against the view can have its extremes at any of them.
    Vector2 mn(1e30f, 1e30f), mx(-1e30f, -1e30f);
    for (auto& w : corners) {
        Vector3 l = view->InverseTransformPoint(w);
        mn = Vector2(std::min(mn.x, l.x), std::min(mn.y, l.y));
        mx = Vector2(std::max(mx.x, l.x), std::max(mx.y, l.y));
    }
    contentR = Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
    return true;
}

Vector2 ScrollRect::normalizedPosition() const {
    Rect c, v;
    if (!Bounds(c, v)) return Vector2(0, 0);
    auto axis = [](float cMin, float cSize, float vMin, float vSize) {
        float range = cSize - vSize;
        // Content no larger than the view has no travel, and dividing by the range could divide by
        // zero, so the result is just 0 or 1. Otherwise content from -50 to 250 in a view from 0
        // to 100 gives 50 / 200 = 0.25.
        if (range <= 0) return vMin > cMin ? 1.0f : 0.0f;
        return (vMin - cMin) / range;
    };
    return Vector2(axis(c.xMin(), c.width, v.xMin(), v.width), axis(c.yMin(), c.height, v.yMin(), v.height));
}

void ScrollRect::set_normalizedPosition(const Vector2& p) {
    Rect c, v;
    RectTransform* ct = content.TryGet();
    if (!ct || !Bounds(c, v)) return;
    Vector2 ap = ct->anchoredPosition();
    // Content moves opposite to the view's position within it.
    float dx = (v.xMin() - p.x * (c.width - v.width)) - c.xMin();
    // With p.y 0.25, a view from 0 to 100 and content 300 high, the bottom belongs at -50; if it
    // is at -20 now, dy is -30.
    float dy = (v.yMin() - p.y * (c.height - v.height)) - c.yMin();
    if (c.width <= v.width) dx = 0;
    if (c.height <= v.height) dy = 0;
    SetContentPosition(Vector2(ap.x + dx, ap.y + dy));
}
void ScrollRect::set_horizontalNormalizedPosition(float x) {
    set_normalizedPosition(Vector2(x, normalizedPosition().y));
}
void ScrollRect::set_verticalNormalizedPosition(float y) {
    set_normalizedPosition(Vector2(normalizedPosition().x, y));
}

void ScrollRect::SetContentPosition(Vector2 anchored) {
    RectTransform* ct = content.TryGet();
    if (!ct) return;
    // Sampled before the move, for the comparison at the end.
    Vector2 before = normalizedPosition();
    Vector2 old = ct->anchoredPosition();
    if (!horizontal) anchored.x = old.x;
    if (!vertical) anchored.y = old.y;
    ct->set_anchoredPosition(anchored);
    if (movementType == MovementType::Clamped) {
        Rect c, v;
        if (Bounds(c, v)) {
            float dx = 0, dy = 0;
            // Larger content must cover the view, so at most one edge per axis can be short:
            // content from 20 to 320 over a view from 0 to 100 gets dx -20.
            if (c.width > v.width) {
                if (c.xMin() > v.xMin()) dx = v.xMin() - c.xMin();
                if (c.xMax() < v.xMax()) dx = v.xMax() - c.xMax();
            } else {
                // Content that fits is pinned to the left edge here, and to the top edge below.
                dx = v.xMin() - c.xMin();
            }
            if (c.height > v.height) {
                if (c.yMax() < v.yMax()) dy = v.yMax() - c.yMax();
                if (c.yMin() > v.yMin()) dy = v.yMin() - c.yMin();
            } else {
                dy = v.yMax() - c.yMax();
            }
            if (!horizontal) dx = 0;
            if (!vertical) dy = 0;
            if (dx != 0 || dy != 0) ct->set_anchoredPosition(ct->anchoredPosition() + Vector2(dx, dy));
        }
    }
    Vector2 after = normalizedPosition();
    if (after != before) onValueChanged.Invoke(after);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !content.TryGet()) return;
    Canvas* canvas = GetComponentInParent<Canvas>();
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(
            ViewRect(), e.position, canvas ? canvas->eventCamera() : nullptr, local))
        return;
    dragStartPointer_ = local;
    dragStartContent_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content.TryGet()) return;
    Canvas* canvas = GetComponentInParent<Canvas>();
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(
            ViewRect(), e.position, canvas ? canvas->eventCamera() : nullptr, local))
        return;
    // Working from the drag's start rather than the last event keeps clamping from building up an
    // offset: after overshooting an end, content moves again once the target is back in range.
    SetContentPosition(dragStartContent_ + (local - dragStartPointer_));
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

}  // namespace engine
