/*
 * Implements eight pointer handler interfaces, and each override hands its event and the matching
 * type to Fire. The callbacks sit in `triggers`, which Add extends. The EventSystem finds handlers
 * by their interfaces, not by their entries, so an enabled trigger stops a bubbling press and can
 * be chosen for clicks and drags even when its list is empty.
 */
#pragma once
// Calls designer or code callbacks for chosen pointer events of its object.
#include <functional>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/UI/EventInterfaces.h"
#include "Engine/UI/UIEvent.h"

namespace engine {

// The overrides below pass on enter, exit, down, up, click, begin drag, drag and end drag.
enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};

// Calls callbacks for chosen pointer events of its object.
class EventTrigger : public Behaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
    RTTR_ENABLE(Behaviour)
public:
    using TriggerEvent = UIEvent<PointerEventData&>;
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        TriggerEvent callback;
    };
    // More than one entry may have the same eventID. An append can move the entries, so do not
    // keep a reference from Add past the next one.
    std::vector<Entry> triggers;

    // Appends an entry with one listener; returns it.
    Entry& Add(EventTriggerType type, std::function<void(PointerEventData&)> fn);

    void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
    // Being a drag handler makes this object the drag target for presses on it and on children
    // without one, ahead of any ancestor that also handles drags.
    void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }

private:
    // Takes the type separately because PointerEventData does not say which event it is for.
    void Fire(EventTriggerType type, PointerEventData& e);
};

}  // namespace engine
