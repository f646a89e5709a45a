#pragma once
// The transform of UI objects: a rectangle placed by anchors and a pivot
// inside its parent's rectangle.
#include "Engine/Core/Transform.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Vector2.h"

namespace engine {

// The transform of UI objects: a rectangle placed by anchors and a pivot.
class RectTransform : public Transform {
    RTTR_ENABLE(Transform)
public:
    RectTransform() { rect_ = this; }

    const Vector2& anchorMin() const { return anchorMin_; }
    void set_anchorMin(const Vector2& v);
    const Vector2& anchorMax() const { return anchorMax_; }
    void set_anchorMax(const Vector2& v);
    const Vector2& pivot() const { return pivot_; }
    void set_pivot(const Vector2& v);
    const Vector2& sizeDelta() const { return sizeDelta_; }
    void set_sizeDelta(const Vector2& v);
    // Position of the pivot relative to the anchors' reference point.
    const Vector2& anchoredPosition() const { return anchoredPosition_; }
    void set_anchoredPosition(const Vector2& v);
    Vector2 offsetMin() const;
    void set_offsetMin(const Vector2& v);
    Vector2 offsetMax() const;
    void set_offsetMax(const Vector2& v);

    // The rectangle in local space (relative to the pivot). Kept until any
    // rectangle's size, pivot, anchors or parent changes.
    Rect rect() const;
    // The four corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    void GetLocalCorners(Vector3 corners[4]) const;
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Anchors at the parent's corners, zero offsets.
    void StretchToFill();

    // Bumped whenever the rectangle changes (layout and graphics rebuild on it).
    uint64_t layoutVersion() const { return layoutVersion_; }

    // Re-places this rectangle and its children after the parent's rectangle changed.
    void LayoutChanged();

protected:
    void LocalPositionAssigned() override;
    void OnParentChanged() override;

private:
    // The parent's rect (the screen's when the parent is not a RectTransform).
    Rect ParentRect() const;
    // Puts the pivot where the anchors and the anchored position say.
    void Place();
    // A rect input of this one changed: every kept rect is stale.
    static void RectsChanged();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 anchoredPosition_{0.0f, 0.0f};
    uint64_t layoutVersion_ = 0;
    // rect() as last worked out, valid while no rect input changed anywhere
    // (the count of such changes is the same) and the parent is the same.
    mutable Rect keptRect_;
    mutable uint64_t keptAt_ = 0;
    mutable const Transform* keptParent_ = nullptr;
};

}  // namespace engine
