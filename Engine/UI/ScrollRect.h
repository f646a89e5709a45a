#pragma once
// Scrolls a content rectangle inside a viewport by dragging (clamped to the
// content's edges). normalizedPosition (0, 0) is the bottom-left end of the
// content, (1, 1) the top-right; onValueChanged runs when it changes.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/UI/EventInterfaces.h"
#include "Engine/UI/UIEvent.h"

namespace engine {

// Scrolls content inside a viewport by dragging.
class ScrollRect : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
    RTTR_ENABLE(Behaviour)
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> content;
    // The visible area (this object's rect when empty).
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    float scrollSensitivity = 1.0f;
    UIEvent<Vector2> onValueChanged;

    Vector2 normalizedPosition() const;
    void set_normalizedPosition(const Vector2& p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void set_horizontalNormalizedPosition(float v);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void set_verticalNormalizedPosition(float v);
    void StopMovement() {}

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

private:
    RectTransform* ViewRect() const;
    // Content and view bounds in the view's local space.
    bool Bounds(Rect& contentR, Rect& viewR) const;
    void SetContentPosition(Vector2 anchored);
    Vector2 dragStartContent_;
    Vector2 dragStartPointer_;
    bool dragging_ = false;
};

}  // namespace engine
