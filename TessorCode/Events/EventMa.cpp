#include "TessorCode/Events/EventMa.h"

#include <string>

#include "Engine/Core/CallOut.h"
#include "Engine/Core/Log.h"

namespace Tessor {

std::unordered_map<int, std::shared_ptr<EventMa::List>>& EventMa::eventMap() {
    static std::unordered_map<int, std::shared_ptr<List>> map;
    return map;
}

void EventMa::Register(int id, const EventHandler& handler) {
    if (!handler) return;
    auto& map = eventMap();
    auto it = map.find(id);
    if (it == map.end()) {
        map.emplace(id, std::make_shared<List>(List{handler}));
        return;
    }
    auto& list = it->second;
    // Comparing with the front is enough, since this test keeps each list to one signature. A list
    // emptied by removals accepts a new one.
    if (!list->empty() && !list->front().SameSignature(handler)) {
        engine::Log::Error("AddEvent == null, id is " + std::to_string(id));
        return;
    }
    // A pass in progress holds the old list: copy instead of changing it.
    if (list.use_count() > 1) list = std::make_shared<List>(*list);
    list->push_back(handler);
}

// Searches from the back and removes one match: taking a out of [a, b, a] leaves [a, b]. An
// emptied list keeps its map entry.
void EventMa::RemoveLast(std::shared_ptr<List>& list, const EventHandler& handler) {
    for (size_t i = list->size(); i-- > 0;) {
        if ((*list)[i] == handler) {
            if (list.use_count() > 1) list = std::make_shared<List>(*list);
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void EventMa::UnregisterMain(int id, const EventHandler& handler) {
    auto& map = eventMap();
    auto it = map.find(id);
    if (it == map.end()) return;
    auto& list = it->second;
    if (!list->empty() && !list->front().SameSignature(handler)) throw EventSignatureException();
    RemoveLast(list, handler);
}

void EventMa::NotifyMain(int id, const std::vector<EventArg>& args) {
    NotifyPacked(id, args.data(), args.size(), nullptr);
}

void EventMa::NotifyPacked(int id, const EventArg* args, size_t count, const EventSignature* sig) {
    auto& map = eventMap();
    auto it = map.find(id);
    if (it == map.end() || it->second->empty()) return;
    // Whatever a handler destroys stays in memory until the pass is over, so a
    // handler may destroy its own owner or the next one and go on. A chain of
    // handlers that notify again is stopped past kMaxCallOutDepth passes. The
    // bus does not catch: a handler's error travels out to the notifier.
    static engine::CallOutDepth depth;
    engine::DestroyBarrier barrier;
    engine::CallOutScope pass(depth, "EventMa.Notify");
    if (!pass) return;
    // The snapshot: handlers added or removed during the pass change the map's
    // list (copy on write), never this one.
    std::shared_ptr<const List> snapshot = it->second;
    DeliverPass(id, *snapshot, args, count, sig);
}

void EventMa::DeliverPass(int id, const List& snapshot, const EventArg* args, size_t count,
                          const EventSignature* sig) {
    for (const EventHandler& h : snapshot) {
        if (h.OwnerDestroyed()) {
            auto& map = eventMap();
            auto cur = map.find(id);
            if (cur != map.end()) RemoveLast(cur->second, h);
            engine::Log::Warning("gateList[i].Target == null, id is " + std::to_string(id));
            continue;
        }
        h.Invoke(args, count, sig);
    }
}

void EventMa::Clear() { eventMap().clear(); }

size_t EventMa::HandlerCount(int id) {
    auto& map = eventMap();
    auto it = map.find(id);
    return it == map.end() ? 0 : it->second->size();
}

bool EventMa::HasEntry(int id) { return eventMap().count(id) != 0; }

}  // namespace Tessor
