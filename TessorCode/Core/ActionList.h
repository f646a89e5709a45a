#pragma once
// A multicast callback list: callbacks run in the order added. Adding returns
// an id for Remove. Changing the list from inside a callback is safe: the pass
// runs over the list as it stood when Invoke began.
#include <functional>
#include <utility>
#include <vector>

namespace Tessor {

// A multicast callback list whose callbacks may change it while it runs.
template <typename... Args>
class ActionList {
public:
    using Fn = std::function<void(Args...)>;

    int Add(Fn fn) {
        int id = ++nextId_;
        items_.push_back({id, std::move(fn)});
        return id;
    }
    ActionList& operator+=(Fn fn) {
        Add(std::move(fn));
        return *this;
    }
    void Remove(int id) {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (it->first == id) {
                items_.erase(it);
                return;
            }
    }
    void Clear() { items_.clear(); }
    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }

    void Invoke(Args... args) const {
        if (items_.empty()) return;
        if (items_.size() == 1) {
            Fn f = items_.front().second;
            if (f) f(args...);
            return;
        }
        auto snapshot = items_;
        for (auto& [id, f] : snapshot)
            if (f) f(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    std::vector<std::pair<int, Fn>> items_;
    int nextId_ = 0;
};

}  // namespace Tessor
