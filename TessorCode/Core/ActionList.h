#pragma once
// A multicast callback list: callbacks run in the order added. Adding returns
// an id for Remove. Changing the list from inside a callback is safe: the pass
// runs over the callbacks there were when Invoke began, less those removed (or
// cleared) since; one added during a pass runs from the next pass. Each runs
// through engine::CallOut: a callback that throws is logged with the list's
// owner name and the others still run, and callbacks that invoke the list
// again are stopped past engine::kMaxCallOutDepth nested passes.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Engine/Core/CallOut.h"

namespace Tessor {

// A multicast callback list whose callbacks may change it while it runs.
template <typename... Args>
class ActionList {
public:
    using Fn = std::function<void(Args...)>;

    // `owner` names the list in error lines; it is kept as given (a literal).
    explicit ActionList(const char* owner = "ActionList") : owner_(owner) {}
    // A copy has entries of its own: removing from it leaves the original alone.
    ActionList(const ActionList& o) : owner_(o.owner_), nextId_(o.nextId_) {
        for (const auto& e : o.items_) items_.push_back(std::make_shared<Entry>(Entry{e->id, false, e->fn}));
    }
    ActionList& operator=(const ActionList& o) {
        if (this == &o) return *this;
        ActionList copy(o);
        Clear();
        items_ = std::move(copy.items_);
        nextId_ = copy.nextId_;
        owner_ = o.owner_;
        return *this;
    }
    ActionList(ActionList&&) noexcept = default;
    ActionList& operator=(ActionList&& o) noexcept {
        if (this == &o) return *this;
        Clear();
        items_ = std::move(o.items_);
        nextId_ = o.nextId_;
        owner_ = o.owner_;
        return *this;
    }

    int Add(Fn fn) {
        int id = ++nextId_;
        items_.push_back(std::make_shared<Entry>(Entry{id, false, std::move(fn)}));
        return id;
    }
    ActionList& operator+=(Fn fn) {
        Add(std::move(fn));
        return *this;
    }
    void Remove(int id) {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if ((*it)->id == id) {
                (*it)->removed = true;
                items_.erase(it);
                return;
            }
    }
    void Clear() {
        for (auto& e : items_) e->removed = true;
        items_.clear();
    }
    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }

    void Invoke(Args... args) const {
        if (items_.empty()) return;
        engine::DestroyBarrier barrier;  // before the pass: it writes to this list when it ends
        engine::CallOutScope pass(depth_, owner_);
        if (!pass) return;
        if (items_.size() == 1) {
            const std::shared_ptr<Entry> e = items_.front();  // kept for the call
            if (e->fn) engine::CallOut::Run(owner_, e->fn, args...);
            return;
        }
        const std::vector<std::shared_ptr<Entry>> snapshot = items_;
        for (const auto& e : snapshot)
            if (!e->removed && e->fn) engine::CallOut::Run(owner_, e->fn, args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Entry {
        int id = 0;
        bool removed = false;
        Fn fn;
    };
    const char* owner_;
    std::vector<std::shared_ptr<Entry>> items_;
    mutable engine::CallOutDepth depth_;
    int nextId_ = 0;
};

}  // namespace Tessor
