/*
 * Records each registration it passes to EventMa, duplicates included, because EventMa removes one
 * match per call when the record is later undone.
 */
#include "TessorCode/Events/EventControl.h"

namespace Tessor {

void EventControl::RegisterEventMain(int id, const EventHandler& handler) {
    eventDataList.push_back({id, handler});
    EventMa::Register(id, handler);
}

void EventControl::UnRegisterEvent() {
    if (eventDataList.empty()) return;
    for (const EventData& d : eventDataList)
        if (d.handler) EventMa::UnregisterMain(d.id, d.handler);
    eventDataList.clear();
}

}  // namespace Tessor
