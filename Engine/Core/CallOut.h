#pragma once
// The one way engine and framework code runs a stored callback.
//
//   engine::CallOut::Run("EventMa.Notify", handler, args...);
//
// - It runs a copy of the callback (Run) or one the caller moved out of its
//   slot (Invoke), so a callback that replaces or clears its own slot keeps
//   its running closure.
// - It runs under a destroy barrier: whatever the callback destroys stays in
//   memory until the outermost call-out returns.
// - It catches every thrown value, std exception or not, logs it once as an
//   exception line naming the owner, and returns false; the caller goes on.
//
// A dispatcher that can be re-entered by its own callbacks keeps a
// CallOutDepth and opens a CallOutScope for each pass: past kMaxCallOutDepth
// nested passes the scope refuses, and so does every pass until the chain has
// unwound (one error line per runaway chain); so callbacks that call back in
// stop instead of overflowing the stack.
//
// Lists of callbacks are walked over a snapshot (or by a generation count), so
// a callback added during a pass first runs in the next one and one removed
// during a pass does not run in it. CallOutList below does that for a plain list.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Engine/Core/DestroyBarrier.h"

namespace engine {

inline constexpr int kMaxCallOutDepth = 32;

class CallOut {
public:
    // Runs a copy of `fn` with `args`. False when it threw. An empty callback
    // (no listener set) runs nothing.
    template <typename Fn, typename... Args>
    static bool Run(std::string_view owner, const Fn& fn, Args&&... args) {
        if (IsEmpty(fn)) return true;
        Fn copy(fn);
        return Invoke(owner, copy, std::forward<Args>(args)...);
    }

    // Runs `fn` itself: the caller owns it for the call (moved out of its slot).
    template <typename Fn, typename... Args>
    static bool Invoke(std::string_view owner, Fn& fn, Args&&... args) {
        if (IsEmpty(fn)) return true;
        DestroyBarrier barrier;
        try {
            std::invoke(fn, std::forward<Args>(args)...);
            return true;
        } catch (const std::exception& e) {
            ReportException(owner, e);
        } catch (...) {
            ReportUnknown(owner);
        }
        return false;
    }

    // A std::function (or a pointer) that holds nothing.
    template <typename Fn>
    static bool IsEmpty(const Fn& fn) {
        if constexpr (std::is_constructible_v<bool, const Fn&>)
            return !static_cast<bool>(fn);
        else
            return false;
    }

    // "owner: TypeName: what()" as an exception line.
    static void ReportException(std::string_view owner, const std::exception& e);
    // "owner: a thrown value that is not an exception" as an exception line.
    static void ReportUnknown(std::string_view owner);
};

// Asks a runner's between-frames hook whether to go on. A copy runs (the hook
// may replace or clear its own slot); a throw is logged and stops the run.
inline bool AskAfterFrame(std::string_view owner, const std::function<bool()>& hook) {
    bool goOn = false;
    auto ask = [&goOn, copy = hook] { goOn = copy(); };
    CallOut::Invoke(owner, ask);
    return goOn;
}

// How deep a dispatcher is in its own passes. Kept by the dispatcher.
struct CallOutDepth {
    int depth = 0;
    bool reported = false;  // the runaway chain in progress was reported
};

// One pass of a dispatcher. Test it before running anything:
//   CallOutScope pass(depth_, "EventMa.Notify");
//   if (!pass) return;
class CallOutScope {
public:
    CallOutScope(CallOutDepth& d, std::string_view dispatcher) : d_(d) {
        // Once a chain ran away, every pass refuses until it has unwound.
        ok_ = ++d_.depth <= kMaxCallOutDepth && !d_.reported;
        if (!ok_ && !d_.reported) {
            d_.reported = true;
            ReportRunaway(dispatcher);
        }
    }
    ~CallOutScope() {
        if (--d_.depth == 0) d_.reported = false;
    }
    CallOutScope(const CallOutScope&) = delete;
    CallOutScope& operator=(const CallOutScope&) = delete;
    explicit operator bool() const { return ok_; }

private:
    static void ReportRunaway(std::string_view dispatcher);
    CallOutDepth& d_;
    bool ok_;
};

// A list of callbacks of one signature, run by CallOut over a snapshot: one
// added during a pass runs from the next pass on, one removed (or cleared)
// during a pass is not run by it, and each pass runs every other entry once.
template <typename... Args>
class CallOutList {
public:
    using Fn = std::function<void(Args...)>;

    explicit CallOutList(std::string owner = {}) : owner_(std::move(owner)) {}

    // Returns an id for Remove.
    int Add(Fn fn) {
        auto e = std::make_shared<Entry>();
        e->id = nextId_++;
        e->fn = std::move(fn);
        entries_.push_back(std::move(e));
        return entries_.back()->id;
    }
    bool Remove(int id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id != id) continue;
            (*it)->removed = true;
            entries_.erase(it);
            return true;
        }
        return false;
    }
    void Clear() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // Runs every entry once; false when the pass was refused (runaway re-entrance).
    template <typename... A>
    bool Invoke(A&&... args) {
        DestroyBarrier barrier;  // before the pass: it writes to this list when it ends
        CallOutScope pass(depth_, owner_);
        if (!pass) return false;
        if (entries_.empty()) return true;
        std::vector<std::shared_ptr<Entry>> snapshot = entries_;
        for (auto& e : snapshot) {
            if (e->removed) continue;
            CallOut::Run(owner_, e->fn, args...);
        }
        return true;
    }

private:
    struct Entry {
        int id = 0;
        bool removed = false;
        Fn fn;
    };
    std::string owner_;
    std::vector<std::shared_ptr<Entry>> entries_;
    CallOutDepth depth_;
    int nextId_ = 1;
};

}  // namespace engine
