/*
 * Defines the record that accompanies a pointer through its events, and one abstract interface for
 * each kind of event. EventSystem finds receivers by a dynamic_cast of an object's components to
 * the interface, so a component takes part in an event simply by deriving from it. Handlers get
 * the record by reference and share it with the handlers called after them.
 */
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

// The handler interfaces derive from this virtually, so a component with several of them holds a
// single shared base.
class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace engine
