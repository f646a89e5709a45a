/*
 * Stores callbacks by event type and runs those that match an incoming event, in list order.
 */
#include "Engine/UI/EventTrigger.h"

namespace engine {

// The returned reference is valid only until triggers grows again.
EventTrigger::Entry& EventTrigger::Add(EventTriggerType type, std::function<void(PointerEventData&)> fn) {
    triggers.emplace_back();
    triggers.back().eventID = type;
    if (fn) triggers.back().callback.AddListener(std::move(fn));
    return triggers.back();
}

void EventTrigger::Fire(EventTriggerType type, PointerEventData& e) {
    for (size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i].eventID == type) triggers[i].callback.Invoke(e);
}

}  // namespace engine
