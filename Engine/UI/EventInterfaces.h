#pragma once
// Pointer event data and the handler interfaces a component implements to
// receive pointer events from the EventSystem.
#include "Engine/Core/Object.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"

namespace engine {

class SceneObject;
class Graphic;
class Camera;

// One UI object under the pointer.
struct RaycastResult {
    SceneObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    float distance = 0;
    int depth = 0;
    int sortingOrder = 0;
    int index = 0;
    Vector2 screenPosition;
    Vector3 worldPosition;
    // A default-constructed result means nothing was hit.
    bool isValid() const { return gameObject != nullptr; }
};

// What a pointer event tells its handler.
class PointerEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };

    Vector2 position;
    // Zero on the frame of a press, so a finger landing far from the last position is not seen as
    // movement.
    Vector2 delta;
    Vector2 pressPosition;
    InputButton button = InputButton::Left;
    // The finger id for touches, -1 for the mouse.
    int pointerId = 0;
    int clickCount = 0;
    float clickTime = 0;
    // The object that got the press (the handler found by bubbling), the first
    // hit under the press, the object hovered, and the one being dragged.
    SceneObject* pointerPress = nullptr;
    SceneObject* rawPointerPress = nullptr;
    SceneObject* pointerEnter = nullptr;
    SceneObject* pointerDrag = nullptr;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool dragging = false;
    // Set by a press and cleared when a drag takes over from a different pressed object; a release
    // clicks only while it is true.
    bool eligibleForClick = false;
    bool used = false;
    void Use() { used = true; }
};

// The base of the pointer event handlers.
class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};
// Hears a pointer press.
class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
// Hears a pointer release.
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
// Hears a click.
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
// Hears the pointer enter.
class IPointerEnterHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
// Hears the pointer leave.
class IPointerExitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
// Hears a press that may become a drag.
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
// Hears a drag begin.
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
// Hears a drag move.
class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(PointerEventData& e) = 0;
};
// Hears a drag end.
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace engine
