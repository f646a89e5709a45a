#pragma once
// A list of callbacks invoked together (button clicks, value changes).
// AddListener returns an id for RemoveListener; listeners added or removed
// during Invoke take effect from the next Invoke.
#include <functional>
#include <utility>
#include <vector>

#include "Engine/Core/CallOut.h"

namespace engine {

// A list of callbacks invoked together.
template <typename... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener fn) {
        listeners_.push_back({++nextId_, std::move(fn)});
        return nextId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int GetListenerCount() const { return static_cast<int>(listeners_.size()); }
    // Each listener runs through CallOut: one that throws is logged and the others
    // still run; a listener may destroy the event's owner.
    void Invoke(Args... args) const {
        DestroyBarrier barrier;  // before the pass: it writes to this event when it ends
        CallOutScope pass(depth_, "UIEvent");
        if (!pass) return;
        auto copy = listeners_;
        for (auto& e : copy)
            if (e.fn) CallOut::Invoke("UIEvent", e.fn, args...);
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 0;
    mutable CallOutDepth depth_;
};

}  // namespace engine
