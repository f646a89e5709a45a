#include "Engine/Core/PlayerLoop.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "Engine/Core/ActivationFrame.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/CallOut.h"
#include "Engine/Core/DestroyBarrier.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/PointerListeners.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"

namespace engine {
namespace {

constexpr int kLists = 4;  // FixedUpdate, Update, LateUpdate, OnGUI

// A hook's callback, shared with the stage walks that are running it.
struct HookFn {
    std::function<void()> fn;
    bool removed = false;
};

struct Hook {
    int id;
    LoopStage stage;
    int order;
    std::shared_ptr<HookFn> fn;
};

struct Scheduled {
    double at;
    uint64_t seq;
    std::function<void()> fn;
    Ref<Object> owner;
    bool hasOwner;
    const char* name;  // for the log
};

struct LoopState {
    std::vector<Behaviour*> lists[kLists];
    bool dirty[kLists] = {};
    std::vector<Behaviour*> starting;
    bool startingDirty = false;
    int runningStarts = 0;                                  // start passes in progress
    std::unordered_map<std::type_index, uint8_t> skipMask;  // per type: callbacks not overridden
    const std::type_info* lastSkipType = nullptr;           // the last type looked up there
    uint8_t lastSkip = 0;
    std::vector<Hook> hooks;
    bool hooksDirty = false;
    CallOutDepth hookDepth;  // stage walks on the stack (a hook may run frames)
    int nextHookId = 1;
    std::vector<std::pair<int, std::function<void()>>> startupHooks;
    bool startupDone = false;
    std::vector<std::shared_ptr<ObjectLife>> destroyQueue;
    std::vector<Scheduled> scheduled;
    uint64_t scheduleSeq = 0;
    CallOutDepth scheduleDepth;  // passes over `scheduled` on the stack
    bool inFrame = false;
};

[[gnu::noinline]] LoopState& MakeState() {
    static LoopState* s = new LoopState();  // outlives every other library's statics
    return *s;
}

// The state, made on first use; the switches of behaviours ask for it on
// every call, so the guard of the static above is kept off that path.
std::atomic<LoopState*> loopState{nullptr};
[[gnu::always_inline]] inline LoopState& L() {
    if (LoopState* s = loopState.load(std::memory_order_acquire)) [[likely]]
        return *s;
    LoopState& s = MakeState();
    loopState.store(&s, std::memory_order_release);
    return s;
}

// Empties the slot instead of erasing it, because RunList may be walking the list by index. The
// entry is cleared only if it is still b, so an outdated slot number cannot drop another
// behaviour.
void Unlist(Behaviour* b, int list, int* slots) {
    int& slot = slots[list];
    if (slot < 0) return;
    auto& v = L().lists[list];
    if (slot < static_cast<int>(v.size()) && v[slot] == b) {
        v[slot] = nullptr;
        L().dirty[list] = true;
    }
    slot = -1;
}

void RunHooks(LoopStage stage) {
    auto& st = L();
    if (st.hooksDirty) {
        std::stable_sort(st.hooks.begin(), st.hooks.end(), [](const Hook& a, const Hook& b) {
            if (a.stage != b.stage) return a.stage < b.stage;
            return a.order < b.order;
        });
        st.hooksDirty = false;
    }
    CallOutScope pass(st.hookDepth, "PlayerLoop hooks");
    if (!pass) return;
    // The stage's hooks as they are now: one added during the walk runs from
    // the next frame, one removed during it (its owner destroyed) does not run.
    std::vector<std::shared_ptr<HookFn>> run;
    for (auto& h : st.hooks)
        if (h.stage == stage) run.push_back(h.fn);
    for (auto& h : run)
        if (!h->removed) CallOut::Invoke("PlayerLoop hook", h->fn);
}

void RunScheduled() {
    auto& st = L();
    if (st.scheduled.empty()) return;
    // An entry may run frames of its own (and so this pass again): past the
    // depth the pass is refused and what is due waits for the next one.
    CallOutScope pass(st.scheduleDepth, "PlayerLoop.Schedule");
    if (!pass) return;
    double now = Time::timeAsDouble();
    std::vector<Scheduled> due;
    auto it = std::partition(st.scheduled.begin(), st.scheduled.end(),
                             [now](const Scheduled& s) { return s.at > now; });
    due.assign(std::make_move_iterator(it), std::make_move_iterator(st.scheduled.end()));
    st.scheduled.erase(it, st.scheduled.end());
    std::sort(due.begin(), due.end(), [](const Scheduled& a, const Scheduled& b) {
        return a.at != b.at ? a.at < b.at : a.seq < b.seq;
    });
    // The entries are this pass's own: one may schedule, cancel or destroy freely.
    for (auto& s : due) {
        if (s.hasOwner && s.owner.IsNull()) continue;
        CallOut::Invoke(s.name, s.fn);
    }
}

}  // namespace

void PlayerLoop::Guard(const std::function<void()>& fn) {
    DestroyBarrier barrier;
    try {
        fn();
    } catch (const std::exception& e) {
        ReportException(e);
    } catch (...) {
        Log::Error("unknown exception in a callback");
    }
}

void PlayerLoop::ReportException(const std::exception& e) { Log::Exception(e); }

int PlayerLoop::AddHook(LoopStage stage, std::function<void()> fn, int order) {
    auto& st = L();
    int id = st.nextHookId++;
    st.hooks.push_back({id, stage, order, std::make_shared<HookFn>(HookFn{std::move(fn)})});
    st.hooksDirty = true;
    return id;
}

void PlayerLoop::RemoveHook(int id) {
    auto& h = L().hooks;
    h.erase(std::remove_if(h.begin(), h.end(),
                           [id](const Hook& x) {
                               if (x.id != id) return false;
                               x.fn->removed = true;
                               return true;
                           }),
            h.end());
}

void PlayerLoop::AddStartupHook(std::function<void()> fn, int order) {
    L().startupHooks.emplace_back(order, std::move(fn));
}

void PlayerLoop::NotifySceneLoaded() {
    auto& st = L();
    Time::levelLoadTime_ = Time::time_;
    if (st.startupDone) return;
    // Set before the hooks run, so a nested call does not start them over. A startup hook added
    // later stays unused until Reset clears the flag and this runs again.
    st.startupDone = true;
    auto hooks = st.startupHooks;
    std::stable_sort(hooks.begin(), hooks.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& h : hooks) Guard(h.second);
}

void PlayerLoop::Schedule(float delay, std::function<void()> fn, const Object* owner, const char* name) {
    auto& st = L();
    Scheduled s{
        Time::timeAsDouble() + std::max(0.0f, delay), st.scheduleSeq++, std::move(fn),
        Ref<Object>(const_cast<Object*>(owner)),      owner != nullptr, name ? name : "PlayerLoop.Schedule"};
    st.scheduled.push_back(std::move(s));
}

namespace {
// Drops the empty slots at the end of the start list, so a behaviour switched
// on and off again and again before any frame ran does not grow it.
void TrimStarting(LoopState& st) {
    if (st.runningStarts > 0) return;  // a pass walks the list by index
    while (!st.starting.empty() && !st.starting.back()) st.starting.pop_back();
}
}  // namespace

namespace {
// The behaviour's own enable moments (out of line: most switches skip them).
// False when the behaviour is gone.
[[gnu::noinline]] bool RunEnableMoments(Behaviour* b) {
    ActivationFrame alive(b);  // a callback may destroy it at once
    if (!b->IsQuiet(Component::kQuietEngineEnable)) {
        ActivationFrame::CallOut([b] { b->OnEngineEnable(); });
        if (!alive.alive()) return false;
    }
    if (!b->IsQuiet(Component::kQuietEnable)) ActivationFrame::CallOut([b] { b->OnEnable(); });
    return alive.alive();
}

// The behaviour's own disable moments; false when the behaviour is gone.
[[gnu::noinline]] bool RunDisableMoments(Behaviour* b) {
    ActivationFrame alive(b);  // OnDisable may destroy it at once
    if (!b->IsQuiet(Component::kQuietDisable)) {
        ActivationFrame::CallOut([b] { b->OnDisable(); });
        if (!alive.alive()) return false;
    }
    if (!b->IsQuiet(Component::kQuietEngineDisable)) {
        ActivationFrame::CallOut([b] { b->OnEngineDisable(); });
        if (!alive.alive()) return false;
    }
    return true;
}
}  // namespace

// A behaviour that has not started goes to the starting list and gets its per-frame callbacks only
// after Start; one that has is listed at once. enableCalled_ is set before the callbacks, so a
// nested call returns early.
void PlayerLoop::BehaviourEnabled(Behaviour* b) {
    if (b->enableCalled_) return;
    b->enableCalled_ = true;
    if (!b->pointerChecked_) PointerListeners::Note(b);
    if (!b->IsQuiet(Component::kQuietEngineEnable) || !b->IsQuiet(Component::kQuietEnable)) {
        // OnEnable may have switched it off again.
        if (!RunEnableMoments(b) || !b->enableCalled_) return;
    }
    if (b->destroyRequested()) return;
    if (!b->started_) {
        // OnEnable may have switched it off and on again, and then the nested call has already
        // queued it.
        if (b->startSlot_ < 0) {
            auto& starting = L().starting;
            b->startSlot_ = static_cast<int>(starting.size());
            starting.push_back(b);
        }
        return;
    }
    ListBehaviour(b);
}

void PlayerLoop::ListBehaviour(Behaviour* b) {
    auto& st = L();
    // The last type looked up is asked again most of the time (pooled copies).
    const std::type_info& type = typeid(*b);
    if (st.lastSkipType != &type) {
        auto it = st.skipMask.find(type);
        st.lastSkip = it != st.skipMask.end() ? it->second : 0;
        st.lastSkipType = &type;
    }
    // Bit l set means the type does not override callback l: a skip of 0b1010 leaves out Update
    // and OnGUI and lists the behaviour for FixedUpdate and LateUpdate. A slot of 0 or more means
    // it is listed already.
    uint8_t skip = st.lastSkip;
    for (int l = 0; l < kLists; ++l) {
        if ((skip & (1 << l)) || b->slots_[l] >= 0) continue;
        b->slots_[l] = static_cast<int>(st.lists[l].size());
        st.lists[l].push_back(b);
    }
}

void PlayerLoop::BehaviourDisabled(Behaviour* b) {
    if (!b->enableCalled_) return;
    b->enableCalled_ = false;
    if (!b->IsQuiet(Component::kQuietDisable) || !b->IsQuiet(Component::kQuietEngineDisable)) {
        if (!RunDisableMoments(b)) return;  // its destructor unlisted it
    }
    // Listed for some per-frame callback (a slot is not -1)?
    if ((b->slots_[0] & b->slots_[1] & b->slots_[2] & b->slots_[3]) >= 0)
        for (int l = 0; l < kLists; ++l) Unlist(b, l, b->slots_);
    auto& st = L();
    if (b->startSlot_ >= 0) {
        if (b->startSlot_ < static_cast<int>(st.starting.size()) && st.starting[b->startSlot_] == b) {
            st.starting[b->startSlot_] = nullptr;
            st.startingDirty = true;
            TrimStarting(st);
        }
        b->startSlot_ = -1;
    }
}

// Drops the raw pointers the loop holds to b without running a callback. It only empties slots, so
// a pass in progress keeps its indices.
void PlayerLoop::Forget(Behaviour* b) {
    for (int l = 0; l < kLists; ++l) Unlist(b, l, b->slots_);
    auto& st = L();
    if (b->startSlot_ >= 0 && b->startSlot_ < static_cast<int>(st.starting.size()) &&
        st.starting[b->startSlot_] == b) {
        st.starting[b->startSlot_] = nullptr;
        st.startingDirty = true;
    }
    b->startSlot_ = -1;
}

// Records for the whole type that callback `list` is not overridden, so ListBehaviour leaves it
// out from now on. Only b is unlisted here; others of its type keep the slots they have. The
// one-type cache is cleared because its mask may now be out of date.
void PlayerLoop::CallbackNotOverridden(Behaviour* b, int list) {
    L().skipMask[typeid(*b)] |= static_cast<uint8_t>(1 << list);
    L().lastSkipType = nullptr;
    Unlist(b, list, b->slots_);
}

// Queues the life block, not the pointer: an object deleted before the flush shows up there as
// null and is skipped.
void PlayerLoop::QueueDestroy(Object* obj) { L().destroyQueue.push_back(obj->life()); }

void PlayerLoop::FlushDestroyed() {
    auto& st = L();
    // DestroyNow may queue more objects; they go in a further round, and the queue is moved out so
    // that adding to it cannot disturb the loop.
    while (!st.destroyQueue.empty()) {
        auto queue = std::move(st.destroyQueue);
        st.destroyQueue.clear();
        for (auto& life : queue) {
            if (Object* o = life->object) Guard([o] { o->DestroyNow(); });
        }
    }
}

// Closes the holes in place, keeping the order and updating the stored indices: [A, null, C]
// becomes [A, C] and C's slot goes from 2 to 1. It must not run while the list is being walked, as
// entries would shift under the index.
void PlayerLoop::CompactList(int list) {
    auto& st = L();
    if (!st.dirty[list]) return;
    auto& v = st.lists[list];
    size_t w = 0;
    for (size_t r = 0; r < v.size(); ++r) {
        if (!v[r]) continue;
        v[w] = v[r];
        v[w]->slots_[list] = static_cast<int>(w);
        ++w;
    }
    v.resize(w);
    st.dirty[list] = false;
}

void PlayerLoop::RunStarts() {
    auto& st = L();
    // Keeps TrimStarting from shortening the list below n during the loop.
    ++st.runningStarts;
    // Behaviours enabled during this pass start next frame.
    size_t n = st.starting.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = st.starting[i];
        if (!b) continue;
        st.starting[i] = nullptr;
        b->startSlot_ = -1;
        if (b->started_) continue;
        // Set before Start, so switching the behaviour off and on inside it leads to ListBehaviour
        // instead of queueing a second Start.
        b->started_ = true;
        Ref<Behaviour> alive(b);
        Guard([b] { b->Start(); });
        // Start may have destroyed the behaviour: its destructor clears later slots,
        // and a destroyed one is no longer in the lists.
        if (alive && b->enableCalled_ && !b->destroyRequested()) ListBehaviour(b);
    }
    // The first n slots are empty now. Behaviours queued during the pass move down and their
    // stored index must follow: with n = 3, the one at 3 goes to 0.
    st.starting.erase(st.starting.begin(), st.starting.begin() + static_cast<long>(n));
    for (size_t i = 0; i < st.starting.size(); ++i)
        if (st.starting[i]) st.starting[i]->startSlot_ = static_cast<int>(i);
    --st.runningStarts;
    TrimStarting(st);
}

void PlayerLoop::RunList(int list) {
    // One barrier for the pass: what its behaviours destroy is freed when it ends.
    DestroyBarrier barrier;
    auto& v = L().lists[list];
    size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = v[i];
        if (!b) continue;
        try {
            switch (list) {
                case 0:
                    b->FixedUpdate();
                    break;
                case 1:
                    b->Update();
                    break;
                case 2:
                    b->LateUpdate();
                    break;
                default:
                    b->OnGUI();
                    break;
            }
        } catch (const std::exception& e) {
            ReportException(e);
        } catch (...) {
            Log::Error("unknown exception in a callback");
        }
    }
    CompactList(list);
}

bool PlayerLoop::InFrame() { return L().inFrame; }

void PlayerLoop::Step(float frameSeconds) {
    // Written this way round so that NaN becomes 0 as well as a negative step.
    if (!(frameSeconds >= 0.0f)) frameSeconds = 0.0f;
    L().inFrame = true;
    // Time for this frame.
    Time::unscaledDeltaTime_ = frameSeconds;
    Time::realtime_ += frameSeconds;
    Time::unscaledTime_ += frameSeconds;
    // The cap limits how many fixed steps a long frame can bring: with a maximum of 0.1, a fixed
    // step of 0.02 and a time scale of 1, a frame of 1 s runs about five steps, not fifty. The
    // unscaled and real clocks take the full second.
    float capped = std::min(frameSeconds, Time::maximumDeltaTime_);
    Time::deltaTime_ = capped * Time::timeScale_;
    Time::smoothDeltaTime_ = Time::smoothDeltaTime_ * 0.8f + Time::deltaTime_ * 0.2f;
    Time::time_ += Time::deltaTime_;
    ++Time::frameCount_;

    RunHooks(LoopStage::FrameStart);
    // Comes before the fixed steps and Update, so a behaviour can get its first callbacks in the
    // frame of its Start.
    RunStarts();

    // Fixed steps.
    Time::accumulator_ += Time::deltaTime_;
    // The small tolerance keeps rounding from skipping a step that is due.
    while (Time::accumulator_ + 1e-7 >= Time::fixedDeltaTime_ && Time::fixedDeltaTime_ > 0.0f) {
        // With the tolerance a step may begin slightly short of fixedDeltaTime_; the clamp keeps
        // the remainder from going below zero. What is left carries into the next frame: 0.05 with
        // steps of 0.02 runs two and keeps 0.01.
        Time::accumulator_ = std::max(0.0, Time::accumulator_ - Time::fixedDeltaTime_);
        Time::fixedTime_ += Time::fixedDeltaTime_;
        Time::inFixedStep_ = true;
        RunList(0);
        RunHooks(LoopStage::Physics);
        RunHooks(LoopStage::AfterPhysics);
        RoutineScheduler::ResumeFixedStep();
        Time::inFixedStep_ = false;
    }

    RunHooks(LoopStage::Input);
    RunList(1);
    RoutineScheduler::ResumeFrameWaits();
    RunScheduled();
    RunHooks(LoopStage::AfterUpdate);
    RunList(2);
    RunHooks(LoopStage::Render);
    RunHooks(LoopStage::BeforeGUI);
    RunList(3);
    RunHooks(LoopStage::AfterGUI);
    RoutineScheduler::ResumeEndOfFrame();
    RunHooks(LoopStage::EndOfFrame);
    // Comes after the stages above, so an object given to Destroy during the frame is not deleted
    // under the callbacks still to run.
    FlushDestroyed();
    SceneRegistry::CollectUnloaded();
    L().inFrame = false;
}

void PlayerLoop::Run(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i) Step(frameSeconds);
}

void PlayerLoop::Shutdown() {
    // Handles are collected first, as an OnApplicationQuit may destroy behaviours later in the
    // list.
    std::vector<Ref<Behaviour>> all;
    SceneObject::ForEachLoadedObject(false, [&](SceneObject* o) {
        for (Behaviour* b : o->GetComponents<Behaviour>())
            if (b->enabled()) all.emplace_back(b);
    });
    for (auto& r : all)
        if (Behaviour* b = r.TryGet()) Guard([b] { b->OnApplicationQuit(); });
    SceneRegistry::Clear();
    RoutineScheduler::Clear();
}

// Empties scenes, lists, routines and scheduled calls and resets the clock, but keeps the hooks,
// startup hooks and skip masks. With startupDone cleared, the next NotifySceneLoaded runs the
// startup hooks again.
void PlayerLoop::Reset() {
    SceneRegistry::Clear();
    FlushDestroyed();
    RoutineScheduler::Clear();
    auto& st = L();
    for (auto& l : st.lists) l.clear();
    st.starting.clear();
    st.scheduled.clear();
    st.destroyQueue.clear();
    st.startupDone = false;
    Time::Reset();
}

}  // namespace engine
