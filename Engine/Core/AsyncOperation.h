#pragma once
// A handle to work that completes on a later frame (asset loads, socket accept
// and read). Completion always happens on the main thread; routines can await it.
//
// Completion callbacks run through CallOut: one that throws is logged once with
// the operation's owner and the others still run; whatever a callback destroys
// stays in memory until the pass is over; a chain of callbacks that register
// on done operations (or complete others) more than kMaxCallOutDepth deep is
// stopped with one error line.
//
// A result that points at an engine object is kept as a watch, not as a bare
// pointer: once the object is destroyed (an asset unloaded, a bundle gone),
// result() reads null. The watch does not keep the object in use.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Engine/Core/CallOut.h"
#include "Engine/Core/Object.h"

namespace engine {

// How an operation tells whether its result still points at something: empty
// for plain values (always valid).
template <typename T, typename = void>
struct AsyncResultWatch {
    static std::function<bool()> Of(const T&) { return {}; }
};

// Engine objects: valid while the object has not been destroyed.
template <typename U>
struct AsyncResultWatch<U*, std::enable_if_t<std::is_convertible_v<U*, const Object*>>> {
    static std::function<bool()> Of(U* p) {
        if (!p) return {};
        std::weak_ptr<ObjectLife> life = static_cast<const Object*>(p)->life();
        return [life] {
            auto l = life.lock();
            return l && l->object != nullptr;
        };
    }
};

// The progress and completion of work done on a later frame.
class AsyncOperationBase {
public:
    virtual ~AsyncOperationBase() = default;
    bool isDone() const { return state_->done; }
    float progress() const { return state_->done ? 1.0f : state_->progress; }
    // Empty when the operation succeeded.
    const std::string& error() const { return state_->error; }
    bool failed() const { return state_->done && !state_->error.empty(); }
    // Called once on completion (immediately when already done).
    void OnCompleted(std::function<void()> fn) const {
        if (!state_->done) {
            state_->callbacks.push_back(std::move(fn));
            return;
        }
        auto state = state_;  // `fn` may destroy whatever holds this copy
        CallOutScope pass(CompletionDepth(), state->owner);
        if (pass) CallOut::Invoke(state->owner, fn);
    }
    void SetProgress(float p) const { state_->progress = p; }
    // Who started the operation ("Resources.LoadAsync(Texts/a)"): named in the
    // log line of a completion callback that throws.
    void SetOwner(std::string owner) const { state_->owner = std::move(owner); }
    const std::string& owner() const { return state_->owner; }

protected:
    struct State {
        bool done = false;
        float progress = 0.0f;
        std::string error;
        std::string owner = "AsyncOperation";
        std::vector<std::function<void()>> callbacks;
    };
    AsyncOperationBase() : state_(std::make_shared<State>()) {}
    void FinishBase(std::string error) const {
        if (state_->done) return;
        state_->done = true;
        state_->progress = 1.0f;
        state_->error = std::move(error);
        auto callbacks = std::move(state_->callbacks);
        state_->callbacks.clear();
        if (callbacks.empty()) return;
        auto state = state_;  // a callback may drop the last other copy of this operation
        DestroyBarrier barrier;
        CallOutScope pass(CompletionDepth(), state->owner);
        if (!pass) return;
        for (auto& c : callbacks) CallOut::Invoke(state->owner, c);
    }
    // One depth for every operation: completions that complete or register on
    // other operations form one chain.
    static CallOutDepth& CompletionDepth() {
        static CallOutDepth depth;
        return depth;
    }
    std::shared_ptr<State> state_;
};

// Copies share one state: the producer keeps one copy and calls Complete/Fail,
// consumers poll isDone()/result() or await it from a routine.
template <typename T>
class AsyncOperation : public AsyncOperationBase {
public:
    AsyncOperation() : value_(std::make_shared<Slot>()) {}
    void Complete(T value) const {
        if (isDone()) return;
        value_->alive = AsyncResultWatch<T>::Of(value);
        value_->value = std::move(value);
        FinishBase({});
    }
    void Fail(std::string error) const {
        FinishBase(error.empty() ? std::string("failed") : std::move(error));
    }
    // The result; empty optional until done or when failed. A pointer to an
    // object that has been destroyed since reads null.
    const std::optional<T>& result() const {
        if constexpr (std::is_pointer_v<T>) {
            if (value_->alive && !value_->alive()) {
                value_->value = nullptr;
                value_->alive = nullptr;
            }
        }
        return value_->value;
    }

private:
    struct Slot {
        std::optional<T> value;
        std::function<bool()> alive;  // empty: the value needs no watch
    };
    std::shared_ptr<Slot> value_;
};

template <>
class AsyncOperation<void> : public AsyncOperationBase {
public:
    void Complete() const { FinishBase({}); }
    void Fail(std::string error) const {
        FinishBase(error.empty() ? std::string("failed") : std::move(error));
    }
};

}  // namespace engine
