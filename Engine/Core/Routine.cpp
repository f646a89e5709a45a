/*
 * Runs coroutines from one wait to the next. Start lists a routine's state and resumes it at once;
 * each co_await passes through await_transform, which notes the kind of wait and the frame and
 * pass it began in. The three Resume passes walk a copy of the list, resume the routines whose
 * wait is over and then drop finished entries. A routine waiting for a child is not polled: Finish
 * on the child resumes it directly. Being finished and being off the list are therefore separate
 * steps, and code that walks the list meets finished entries.
 */
#include "Engine/Core/Routine.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "Engine/Core/CallOut.h"
#include "Engine/Core/DestroyBarrier.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Time.h"

namespace engine {

// No routine runs any more: no object hosts one.
void NoteRunningEmpty();

namespace {

struct SchedulerState {
    std::vector<std::shared_ptr<RoutineState>> running;
    // How many entries of `running` each host started (by its life block, which
    // the routine's handle keeps): an object not in here hosts none, so a
    // switch need not scan.
    std::unordered_map<const ObjectLife*, size_t> hosted;
    uint64_t pass = 1;
    uint64_t fixedSteps = 0;
    // Resumptions on the stack: a routine that starts routines that start
    // routines at once, without a wait, is stopped past the depth.
    CallOutDepth resumeDepth;
};

SchedulerState& S() {
    static SchedulerState* s = new SchedulerState();  // outlives other libraries' statics
    return *s;
}

void Finish(const std::shared_ptr<RoutineState>& s);

// Destroying the coroutine runs the destructors of its locals, which may call back into the
// scheduler. Callers set `finished` first, so a nested StopState returns at once.
void Destroy(RoutineState* s) {
    if (s->handle) {
        s->handle.destroy();
        s->handle = {};
    }
}

// Stops the awaited child before the routine itself. The entry stays in `running` until Compact,
// so this may be called while the list is being walked.
void StopState(const std::shared_ptr<RoutineState>& s) {
    if (!s || s->finished) return;
    if (s->child) StopState(s->child);
    s->finished = true;
    // A coroutine may be destroyed only while suspended, so one that stops itself is left to
    // Resume.
    if (s->executing) {
        s->stopRequested = true;  // destroyed once it suspends
    } else {
        Destroy(s.get());
    }
}

// Resumes one routine and handles its completion.
void Resume(const std::shared_ptr<RoutineState>& s) {
    if (s->finished || !s->handle) return;
    // `hasHost` tells a host that has gone from a routine started without one, which runs on.
    if (s->hasHost && s->host.IsNull()) {
        StopState(s);
        return;
    }
    s->wait = WaitKind::None;
    s->predicate = nullptr;
    s->async.reset();
    DestroyBarrier barrier;  // the routine may destroy its own host and read on
    {
        CallOutScope pass(S().resumeDepth, "RoutineScheduler");
        if (!pass) {
            StopState(s);
            return;
        }
        s->executing = true;
        s->handle.resume();
        s->executing = false;
    }
    // The routine was stopped while it ran; it is suspended now, so the destruction put off by
    // StopState can happen.
    if (s->stopRequested) {
        Destroy(s.get());
        return;
    }
    if (s->handle.done()) Finish(s);
}

// Resumes the parent within the same call, not at the next pass. A child that finishes inside its
// own Start has no parent link yet; there the awaiter lets the parent go on.
void Finish(const std::shared_ptr<RoutineState>& s) {
    s->finished = true;
    Destroy(s.get());
    if (auto p = s->parent.lock()) {
        if (!p->finished && p->wait == WaitKind::Child && p->child == s) {
            p->child.reset();
            Resume(p);
        }
    }
}

// Takes a hosted entry leaving `running` off the count of its host.
void Unhost(SchedulerState& st, const RoutineState& s) {
    if (!s.hasHost) return;
    auto it = st.hosted.find(s.host.lifeBlock().get());
    if (it != st.hosted.end() && --it->second == 0) st.hosted.erase(it);
}

// The predicate also lowers the host counts; that works because remove_if asks it exactly once per
// entry.
void Compact() {
    auto& st = S();
    auto& r = st.running;
    r.erase(std::remove_if(r.begin(), r.end(),
                           [&st](const auto& s) {
                               if (!s->finished) return false;
                               Unhost(st, *s);
                               return true;
                           }),
            r.end());
    if (r.empty()) NoteRunningEmpty();
}

bool FrameWaitOver(RoutineState* s) {
    // A wait begun in frame 10 ends in frame 11 at the earliest, even WaitSeconds{0} or a
    // condition that already holds.
    if (s->awaitFrame >= Time::frameCount()) return false;
    switch (s->wait) {
        case WaitKind::NextFrame:
            return true;
        // The tolerance absorbs float rounding of summed frame steps.
        case WaitKind::Seconds:
            return Time::timeAsDouble() + 1e-5 >= s->until;
        case WaitKind::RealSeconds:
            return Time::realtimeSinceStartupAsDouble() + 1e-5 >= s->until;
        case WaitKind::Until:
            return static_cast<bool>(s->predicate()) == s->predicateWanted;
        case WaitKind::Async:
            return !s->async || s->async->isDone();
        default:
            return false;
    }
}

template <typename Pred>
void ResumeWhere(Pred ready) {
    auto& st = S();
    // Raised before the walk: if this pass is 8, a routine that suspends again during it gets
    // awaitPass 8 and is skipped, and pass 9 may resume it. The copied pointers also keep each
    // state alive while `running` changes.
    uint64_t pass = ++st.pass;
    // Snapshot: routines started or re-suspended during this pass wait for the next one.
    auto snapshot = st.running;
    for (auto& s : snapshot) {
        if (s->finished || s->awaitPass >= pass) continue;
        bool go = false;
        // A condition is the routine's own code: one that throws ends it.
        auto ask = [&go, &ready, &s] { go = ready(s.get()); };
        if (!CallOut::Invoke("Routine.WaitUntil", ask)) {
            StopState(s);
            continue;
        }
        if (go) Resume(s);
    }
    Compact();
}

}  // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

// Only a routine that was not handed to the scheduler still holds its coroutine here; release()
// empties the handle.
Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// Returning normally takes the coroutine to its final suspend, so a routine that threw counts as
// finished and its waiting parent goes on.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        CallOut::ReportException("Routine", e);
    } catch (...) {
        CallOut::ReportUnknown("Routine");
    }
}

namespace {
// Callers set the deadline, condition or child themselves; this adds the marks that keep the wait
// from ending in the pass or frame it began in.
Routine::promise_type::Awaiter Suspend(RoutineState* s, WaitKind kind) {
    s->wait = kind;
    s->awaitFrame = Time::frameCount();
    s->awaitPass = S().pass;
    return {s, false};
}
}  // namespace

Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame) {
    return Suspend(state, WaitKind::NextFrame);
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitSeconds w) {
    state->until = Time::timeAsDouble() + w.seconds;
    return Suspend(state, WaitKind::Seconds);
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitRealSeconds w) {
    state->until = Time::realtimeSinceStartupAsDouble() + w.seconds;
    return Suspend(state, WaitKind::RealSeconds);
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitEndOfFrame) {
    return Suspend(state, WaitKind::EndOfFrame);
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitFixedStep) {
    return Suspend(state, WaitKind::FixedStep);
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitUntil w) {
    state->predicate = std::move(w.predicate);
    state->predicateWanted = true;
    return Suspend(state, WaitKind::Until);
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitWhile w) {
    state->predicate = std::move(w.predicate);
    // Shares the Until kind: the wait ends when the condition gives the wanted value, here false.
    state->predicateWanted = false;
    return Suspend(state, WaitKind::Until);
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(Routine child) {
    // The child takes over the host, so StopAllOf on that host reaches it as well.
    Object* host = state->hasHost ? state->host.TryGet() : nullptr;
    RoutineHandle h = RoutineScheduler::Start(std::move(child), host);
    // Finished at once: go on, unless the child stopped this routine too.
    if (!h.running()) return {state, !state->stopRequested};
    // Linked only after Start has returned, since until then the child could finish and resume
    // this routine while it is still executing.
    h.state->parent = state->self;
    state->child = h.state;
    return Suspend(state, WaitKind::Child);
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(const AsyncOperationBase& op) {
    if (op.isDone()) return {state, true};
    state->async = std::make_shared<AsyncOperationBase>(op);
    return Suspend(state, WaitKind::Async);
}

// Takes the coroutine over from `routine`. The state, host count and list entry must be in place
// before Resume, because the routine's first stretch may await, start others or stop itself. The
// returned handle may already be finished, and is empty for an empty routine.
RoutineHandle RoutineScheduler::Start(Routine routine, Object* host) {
    auto h = routine.release();
    if (!h) return {};
    auto s = std::make_shared<RoutineState>();
    s->self = s;
    s->handle = h;
    s->hasHost = host != nullptr;
    if (host) {
        s->host = Ref<Object>(host);
        mayHost_ = true;
        ++S().hosted[host->life().get()];
    }
    h.promise().state = s.get();
    S().running.push_back(s);
    Resume(s);
    return {s};
}

void RoutineScheduler::Stop(const RoutineHandle& handle) { StopState(handle.state); }

void RoutineScheduler::StopAllOf(const Object* host) {
    if (!host || !S().hosted.count(host->life().get())) return;
    // By index: a stopped routine's locals may start routines as they are destroyed.
    auto& running = S().running;
    for (size_t i = 0; i < running.size(); ++i) {
        if (!running[i]->hasHost || running[i]->host.TryGet() != host) continue;
        // A copy, because the list may grow and move its entries while StopState runs.
        std::shared_ptr<RoutineState> s = running[i];
        StopState(s);
    }
}

bool RoutineScheduler::HostsRoutines(const Object* host) {
    if (!host || !S().hosted.count(host->life().get())) return false;
    for (const auto& s : S().running)
        if (s->hasHost && s->host.TryGet() == host) return true;
    return false;
}

void RoutineScheduler::ResumeFrameWaits() {
    ResumeWhere([](RoutineState* s) {
        if (s->wait == WaitKind::None || s->wait == WaitKind::EndOfFrame || s->wait == WaitKind::FixedStep ||
            s->wait == WaitKind::Child)
            return false;
        return FrameWaitOver(s);
    });
}

// Looks at the pass alone, not the frame, so a routine can go through several fixed steps within
// one frame.
void RoutineScheduler::ResumeFixedStep() {
    ResumeWhere([](RoutineState* s) { return s->wait == WaitKind::FixedStep; });
}

void RoutineScheduler::ResumeEndOfFrame() {
    ResumeWhere([](RoutineState* s) { return s->wait == WaitKind::EndOfFrame; });
}

size_t RoutineScheduler::RunningCount() {
    size_t n = 0;
    for (auto& s : S().running)
        if (!s->finished) ++n;
    return n;
}

// Empties the list and counts before stopping anything, so routines started by destructors on the
// way land in the fresh list and stay. The hosting flag is cleared only if there were none.
void RoutineScheduler::Clear() {
    auto all = std::move(S().running);
    S().running.clear();
    S().hosted.clear();
    for (auto& s : all) StopState(s);
    if (S().running.empty()) NoteRunningEmpty();
}

// Call only with an empty list: once the flag is false, HasRoutinesOf answers false without
// looking.
void NoteRunningEmpty() { RoutineScheduler::mayHost_ = false; }

}  // namespace engine
