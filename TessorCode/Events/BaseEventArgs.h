#pragma once
// Base of event classes. Each event class names its identifier with a static
// EventId, unique among event types within a run:
//
//   class GameInitArgs : public Tessor::EventArgs<GameInitArgs> {};
//   EventMa::Notify(GameInitArgs::EventId);
#include <cstdint>
#include <string_view>

namespace Tessor {

// The base of every event class.
class BaseEventArgs {
public:
    virtual ~BaseEventArgs() = default;
};

namespace detail {

// FNV-1a of the compiler's spelling of the type: a constant, so an EventId can
// be read from any static initialiser.
template <typename T>
consteval int32_t EventIdOf() {
    std::string_view name = __PRETTY_FUNCTION__;
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}

}  // namespace detail

// The base of an event class that names its own event identifier.
template <typename T>
class EventArgs : public BaseEventArgs {
public:
    static constexpr int32_t EventId = detail::EventIdOf<T>();
};

}  // namespace Tessor
