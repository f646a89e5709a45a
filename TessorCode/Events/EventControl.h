#pragma once
// A per-owner record of event registrations that can drop them all at once.
#include <vector>

#include "TessorCode/Events/EventMa.h"

namespace Tessor {

// One event registration kept by EventControl.
struct EventData {
    int id = 0;
    EventHandler handler;
};

// A per-owner record of event registrations that drops them all at once.
class EventControl {
public:
    std::vector<EventData> eventDataList;

    // Records and registers (the record stays even when the bus refuses it).
    void RegisterEventMain(int id, const EventHandler& handler);
    template <typename C, typename M>
    void RegisterEvent(int id, C* owner, M method) {
        RegisterEventMain(id, EventHandler::Method(owner, method));
    }
    void RegisterEvent(int id, const EventHandler& handler) { RegisterEventMain(id, handler); }

    // Unregisters everything recorded, in order, then empties the record. A
    // signature mismatch stops it with the error and keeps the record.
    void UnRegisterEvent();
};

}  // namespace Tessor
