#pragma once
// A handle to work that completes on a later frame (asset loads, socket accept
// and read). Completion always happens on the main thread; routines can await it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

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
        if (state_->done) {
            fn();
        } else {
            state_->callbacks.push_back(std::move(fn));
        }
    }
    void SetProgress(float p) const { state_->progress = p; }

protected:
    struct State {
        bool done = false;
        float progress = 0.0f;
        std::string error;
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
        for (auto& c : callbacks) c();
    }
    std::shared_ptr<State> state_;
};

// Copies share one state: the producer keeps one copy and calls Complete/Fail,
// consumers poll isDone()/result() or await it from a routine.
template <typename T>
class AsyncOperation : public AsyncOperationBase {
public:
    AsyncOperation() : value_(std::make_shared<std::optional<T>>()) {}
    void Complete(T value) const {
        if (isDone()) return;
        *value_ = std::move(value);
        FinishBase({});
    }
    void Fail(std::string error) const {
        FinishBase(error.empty() ? std::string("failed") : std::move(error));
    }
    // The result; empty optional until done or when failed.
    const std::optional<T>& result() const { return *value_; }

private:
    std::shared_ptr<std::optional<T>> value_;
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
