#pragma once
// The process-wide publish/subscribe bus. Events are integers (an event class's
// static EventId); handlers take zero to four parameters and are bound to an
// owner. All handlers under one identifier share one parameter list.
//
//   EventMa::Register(UIPopTextArgs::EventId, this, &UIPop::OnPop);
//   EventMa::Notify(UIPopTextArgs::EventId, args);
//   EventMa::Unregister(UIPopTextArgs::EventId, this, &UIPop::OnPop);
//
// Main thread only.
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "TessorCode/Events/EventArg.h"
#include "TessorCode/Events/EventHandler.h"

namespace Tessor {

// The process-wide publish/subscribe event bus.
class EventMa final {
public:
    EventMa() = default;

    // Untyped form.
    static void Register(int id, const EventHandler& handler);
    // Typed forms: a member function of zero to four parameters on `owner`.
    template <typename C, typename M>
    static void Register(int id, C* owner, M method) {
        Register(id, EventHandler::Method(owner, method));
    }

    static void UnregisterMain(int id, const EventHandler& handler);
    static void Unregister(int id, const EventHandler& handler) { UnregisterMain(id, handler); }
    template <typename C, typename M>
    static void Unregister(int id, C* owner, M method) {
        UnregisterMain(id, EventHandler::Method(owner, method));
    }

    // Packs the values, in order, and delivers them to every handler of `id`.
    template <typename... V>
    static void Notify(int id, V&&... values) {
        static_assert(sizeof...(V) <= 4, "at most four values");
        if constexpr (sizeof...(V) == 0) {
            NotifyPacked(id, nullptr, 0, EventSignature::Of<>());
        } else {
            std::array<EventArg, sizeof...(V)> args{EventArg(std::forward<V>(values))...};
            NotifyPacked(id, args.data(), args.size(), EventSignature::Of<std::decay_t<V>...>());
        }
    }
    static void NotifyMain(int id, const std::vector<EventArg>& args);

    // Empties the whole bus.
    void Clear();

    // Handlers under `id` now (0 when there is no entry).
    static size_t HandlerCount(int id);
    static bool HasEntry(int id);

private:
    using List = std::vector<EventHandler>;
    static std::unordered_map<int, std::shared_ptr<List>>& eventMap();
    static void NotifyPacked(int id, const EventArg* args, size_t count, const EventSignature* sig);
    [[gnu::noinline]] static void DeliverPass(int id, const List& snapshot, const EventArg* args,
                                              size_t count, const EventSignature* sig);
    static void RemoveLast(std::shared_ptr<List>& list, const EventHandler& handler);
};

}  // namespace Tessor
