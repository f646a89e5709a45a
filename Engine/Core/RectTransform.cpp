/*
 * Turns anchors, pivot, size and anchored position into a local rectangle and a local position,
 * and back. Setters that affect the rectangle go through LayoutChanged(), which outdates the kept
 * rects, places this transform and descends to its children; a mere move needs only Place(). In
 * the other direction, an assigned local position becomes an anchored position. All instances
 * share one change counter, so a change to one outdates the kept rects of all.
 */
#include "Engine/Core/RectTransform.h"

#include "Engine/Core/SceneObject.h"

namespace engine {

namespace {
Vector2 Lerp2(const Vector2& a, const Vector2& b, const Vector2& t) {
    return Vector2(a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y);
}
// Counts the changes of any rect input (size, pivot, anchors, parent); a kept
// rect is valid while the count is the one it was worked out at.
uint64_t g_rectChanges = 1;
// Exactly the same (Vector2's == allows a small difference, which would lose
// the last steps of a slow tween).
bool Same(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
}  // namespace

void RectTransform::RectsChanged() { ++g_rectChanges; }

// Without a RectTransform directly above, the parent counts as an empty rectangle at the origin,
// so the anchors add nothing and the size is sizeDelta itself.
Rect RectTransform::ParentRect() const {
    if (const Transform* t = parent(); t && t->AsRect()) return t->AsRect()->rect();
    return Rect(0, 0, 0, 0);
}

Rect RectTransform::rect() const {
    if (keptAt_ == g_rectChanges && keptParent_ == parent()) return keptRect_;
    Rect pr = ParentRect();
    // With a parent 200 wide, anchors 0 to 1 and a sizeDelta of -20, the width is 180; a pivot of
    // 0.5 then puts the left edge at -90.
    Vector2 size(sizeDelta_.x + (anchorMax_.x - anchorMin_.x) * pr.width,
                 sizeDelta_.y + (anchorMax_.y - anchorMin_.y) * pr.height);
    keptRect_ = Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
    keptAt_ = g_rectChanges;
    keptParent_ = parent();
    return keptRect_;
}

void RectTransform::LayoutChanged() {
    // The count must go up before the children are placed, since they read this rect() and would
    // otherwise get the stale one.
    RectsChanged();
    Place();
    for (Transform* c : children())
        if (RectTransform* rc = c->AsRect()) rc->LayoutChanged();
}

void RectTransform::Place() {
    // The pivot's place in the parent follows from the anchors and the anchored position.
    Rect pr = ParentRect();
    Vector2 anchorRef = Lerp2(anchorMin_, anchorMax_, pivot_);
    Vector2 local(pr.x + anchorRef.x * pr.width + anchoredPosition_.x,
                  pr.y + anchorRef.y * pr.height + anchoredPosition_.y);
    Vector3 lp = localPosition();
    if (lp.x != local.x || lp.y != local.y) {
        localPositionRaw(Vector3(local.x, local.y, lp.z));
    }
    // Bumped even if the position stayed, because the size may have changed.
    ++layoutVersion_;
}

// Inverse of Place(): with the parent's left edge at -100, width 200 and both anchors at 0, a
// local x of -90 gives an anchored x of 10.
void RectTransform::LocalPositionAssigned() {
    Rect pr = ParentRect();
    Vector2 anchorRef = Lerp2(anchorMin_, anchorMax_, pivot_);
    Vector3 lp = localPosition();
    anchoredPosition_ =
        Vector2(lp.x - (pr.x + anchorRef.x * pr.width), lp.y - (pr.y + anchorRef.y * pr.height));
    ++layoutVersion_;
}

void RectTransform::OnParentChanged() {
    RectsChanged();
    LocalPositionAssigned();
}

void RectTransform::set_anchorMin(const Vector2& v) {
    if (Same(v, anchorMin_)) return;
    anchorMin_ = v;
    LayoutChanged();
}
void RectTransform::set_anchorMax(const Vector2& v) {
    if (Same(v, anchorMax_)) return;
    anchorMax_ = v;
    LayoutChanged();
}
void RectTransform::set_pivot(const Vector2& v) {
    if (Same(v, pivot_)) return;
    pivot_ = v;
    LayoutChanged();
}
void RectTransform::set_sizeDelta(const Vector2& v) {
    if (Same(v, sizeDelta_)) return;
    sizeDelta_ = v;
    LayoutChanged();
}
void RectTransform::set_anchoredPosition(const Vector2& v) {
    if (Same(v, anchoredPosition_)) return;
    anchoredPosition_ = v;
    // The rect and the children's places depend on the parent's rect, not on
    // where this one sits: only this one moves.
    Place();
}

Vector2 RectTransform::offsetMin() const {
    return Vector2(anchoredPosition_.x - sizeDelta_.x * pivot_.x,
                   anchoredPosition_.y - sizeDelta_.y * pivot_.y);
}
Vector2 RectTransform::offsetMax() const {
    return Vector2(anchoredPosition_.x + sizeDelta_.x * (1 - pivot_.x),
                   anchoredPosition_.y + sizeDelta_.y * (1 - pivot_.y));
}
// Moves the lower-left corner and leaves offsetMax as it was. With position 10, size 100 and pivot
// 0.5 the offsets are -40 and 60; setting the minimum to -20 gives d = 20, size 80 and position
// 20, so the maximum is still 60.
void RectTransform::set_offsetMin(const Vector2& v) {
    Vector2 d = v - offsetMin();
    sizeDelta_ = sizeDelta_ - d;
    anchoredPosition_ = anchoredPosition_ + Vector2(d.x * (1 - pivot_.x), d.y * (1 - pivot_.y));
    LayoutChanged();
}
void RectTransform::set_offsetMax(const Vector2& v) {
    Vector2 d = v - offsetMax();
    sizeDelta_ = sizeDelta_ + d;
    anchoredPosition_ = anchoredPosition_ + Vector2(d.x * pivot_.x, d.y * pivot_.y);
    LayoutChanged();
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    Rect r = rect();
    corners[0] = Vector3(r.xMin(), r.yMin(), 0);
    corners[1] = Vector3(r.xMin(), r.yMax(), 0);
    corners[2] = Vector3(r.xMax(), r.yMax(), 0);
    corners[3] = Vector3(r.xMax(), r.yMin(), 0);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    for (int i = 0; i < 4; ++i) corners[i] = TransformPoint(corners[i]);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Rect pr = ParentRect();
    if (axis == 0) {
        // Solved for sizeDelta: a size of 150 in a parent 200 wide with anchors 0 to 1 needs -50.
        sizeDelta_.x = size - pr.width * (anchorMax_.x - anchorMin_.x);
    } else {
        sizeDelta_.y = size - pr.height * (anchorMax_.y - anchorMin_.y);
    }
    LayoutChanged();
}

void RectTransform::StretchToFill() {
    // Written straight to the fields so that one LayoutChanged() covers them all instead of one
    // pass per setter.
    anchorMin_ = Vector2(0, 0);
    anchorMax_ = Vector2(1, 1);
    sizeDelta_ = Vector2(0, 0);
    anchoredPosition_ = Vector2(0, 0);
    LayoutChanged();
}

}  // namespace engine
