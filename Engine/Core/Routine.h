#pragma once
// Resumable routines on C++20 coroutines. A routine is a function returning
// engine::Routine; it may co_await:
//   NextFrame{}           resumes after the next frame's Update
//   WaitSeconds{t}        game time (scaled)
//   WaitRealSeconds{t}    real time (unscaled)
//   WaitEndOfFrame{}      after the frame is rendered
//   WaitFixedStep{}       after the next physics step
//   WaitUntil{pred}       after Update, once pred() is true (WaitWhile: while true)
//   another Routine       runs it at once, resumes when it has finished
//   AsyncOperation<T>     resumes after Update once the operation is done
// host->StartRoutine(r) runs r at once up to its first wait.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <variant>

#include "Engine/Core/AsyncOperation.h"
#include "Engine/Core/Object.h"

namespace engine {

struct NextFrame {};
// A routine's wait for a time in game seconds.
struct WaitSeconds {
    float seconds;
};
// A routine's wait for a time in real seconds.
struct WaitRealSeconds {
    float seconds;
};
struct WaitEndOfFrame {};
struct WaitFixedStep {};
// A routine's wait until a condition holds.
struct WaitUntil {
    std::function<bool()> predicate;
};
// A routine's wait while a condition holds.
struct WaitWhile {
    std::function<bool()> predicate;
};

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, EndOfFrame, FixedStep, Until, Child, Async };

struct RoutineState;

// A resumable routine: a C++20 coroutine run by the routine scheduler.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle release() {
        auto h = handle_;
        handle_ = {};
        return h;
    }
    bool valid() const { return static_cast<bool>(handle_); }

private:
    Handle handle_;
};

// What the scheduler keeps for a running routine; shared with its handles.
struct RoutineState {
    Routine::Handle handle;
    Ref<Object> host;
    bool hasHost = false;
    bool finished = false;
    bool executing = false;
    bool stopRequested = false;
    WaitKind wait = WaitKind::None;
    double until = 0.0;
    int awaitFrame = 0;
    uint64_t awaitPass = 0;
    std::function<bool()> predicate;
    bool predicateWanted = true;  // WaitUntil resumes on true, WaitWhile on false
    std::shared_ptr<RoutineState> child;
    std::weak_ptr<RoutineState> parent;
    std::weak_ptr<RoutineState> self;
    std::shared_ptr<AsyncOperationBase> async;
};

// Returned by StartRoutine; stops the routine or tells whether it still runs.
struct RoutineHandle {
    std::shared_ptr<RoutineState> state;
    bool running() const { return state && !state->finished; }
};

struct Routine::promise_type {
    RoutineState* state = nullptr;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct Awaiter {
        RoutineState* state;
        bool ready;
        bool await_ready() const noexcept { return ready; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };
    Awaiter await_transform(NextFrame);
    Awaiter await_transform(WaitSeconds w);
    Awaiter await_transform(WaitRealSeconds w);
    Awaiter await_transform(WaitEndOfFrame);
    Awaiter await_transform(WaitFixedStep);
    Awaiter await_transform(WaitUntil w);
    Awaiter await_transform(WaitWhile w);
    Awaiter await_transform(Routine child);
    Awaiter await_transform(const AsyncOperationBase& op);
};

// Runs and resumes every routine at its stage of the frame.
class RoutineScheduler {
public:
    // Starts a routine (runs it to its first wait). The host may be null: the
    // routine then lives until it finishes or is stopped.
    static RoutineHandle Start(Routine routine, Object* host);
    static void Stop(const RoutineHandle& handle);
    static void StopAllOf(const Object* host);
    // Whether a running routine is hosted by `host` (nothing to stop otherwise).
    static bool HasRoutinesOf(const Object* host) { return mayHost_ && HostsRoutines(host); }
    // Resumes routines whose wait of this kind is over.
    static void ResumeFrameWaits();
    static void ResumeFixedStep();
    static void ResumeEndOfFrame();
    static size_t RunningCount();
    static void Clear();

private:
    static bool HostsRoutines(const Object* host);
    friend void NoteRunningEmpty();
    // Set when a routine with a host starts, cleared only when none is running:
    // while it is false no object hosts a routine.
    static inline bool mayHost_ = false;
};

}  // namespace engine
