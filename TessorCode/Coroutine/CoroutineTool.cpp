#include "TessorCode/Coroutine/CoroutineTool.h"

#include <algorithm>
#include <exception>

#include "Engine/Core/CallOut.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"

namespace Tessor {

namespace {

// A failing callback must not stop the other waits and loads: whatever it
// throws is logged with `owner` and the pass goes on; what it destroys stays in
// memory until it returns.
template <typename F>
void Contained(std::string_view owner, F&& f) {
    engine::CallOut::Invoke(owner, f);
}

}  // namespace

CoroutineTool* CoroutineTool::I() {
    if (instance.IsNull()) {
        engine::SceneObject* go = engine::SceneObject::Create("CoroutineProvider");
        instance = engine::Ref<CoroutineTool>(go->AddComponent<CoroutineTool>());
        engine::SceneObject::DontDestroyOnLoad(go);
    }
    return instance.TryGet();
}

void CoroutineTool::OnDestroy() {
    if (instance.TryGet() == this) instance.Reset();
}

void CoroutineTool::AddVxResourceRequest(VxResourceRequest request) {
    reList.push_back(std::move(request));
}

bool CoroutineTool::KeyInUse(int32_t key) const { return waitIndex.count(key) || tempIndex.count(key); }

bool CoroutineTool::HasWait(int32_t uuid) const { return KeyInUse(uuid); }

void CoroutineTool::AddTemp(WaitBundle&& bundle) {
    tempIndex[bundle.uuid] = dicWaitTempBundle.size();
    dicWaitTempBundle.push_back(std::move(bundle));
}

int32_t CoroutineTool::CallbackHash(const std::function<void()>& fn) {
    // The callable's type stands for the callback (a function pointer adds its address).
    size_t h = fn.target_type().hash_code();
    if (auto p = fn.target<void (*)()>()) h ^= std::hash<const void*>{}(reinterpret_cast<const void*>(*p));
    return FoldKey(h);
}

int32_t CoroutineTool::FreshKey(uint32_t key) {
    std::uniform_int_distribution<uint32_t> step(0, 9999);
    do {
        key += step(keyRandom);  // wraps like the 32-bit sum it stands for
    } while (KeyInUse(static_cast<int32_t>(key)));
    return static_cast<int32_t>(key);
}

int32_t CoroutineTool::AddWait(std::function<void()> onComplete, float awaitTime) {
    int32_t key = FreshKey(static_cast<uint32_t>(CallbackHash(onComplete)));
    WaitBundle b;
    b.uuid = key;
    b.onCompleted = std::move(onComplete);
    b.awaitTime = awaitTime;
    b.type = 0;
    AddTemp(std::move(b));
    return key;
}

void CoroutineTool::AddWait(int32_t uuid, std::function<void()> onComplete, std::function<void()> onFailed,
                            std::function<bool()> condition, float maxTime) {
    if (tempIndex.count(uuid)) return;
    AddTemp(WaitBundle(uuid, std::move(onComplete), std::move(onFailed), std::move(condition), maxTime));
}

int32_t CoroutineTool::AddOnlyWait(std::function<void()> onComplete, float awaitTime, bool isOver) {
    // Only a wrapped function pointer can be told apart inside a std::function.
    std::optional<int32_t> key;
    if (auto p = onComplete.target<void (*)()>()) key = OnlyWaitKey(*p);
    return AddOnlyWaitKeyed(key, std::move(onComplete), awaitTime, isOver);
}

int32_t CoroutineTool::AddOnlyWaitKeyed(std::optional<int32_t> wanted, std::function<void()> onComplete,
                                        float awaitTime, bool isOver) {
    int32_t key = wanted ? *wanted : FreshKey(static_cast<uint32_t>(CallbackHash(onComplete)));
    auto restart = [&](WaitBundle& b) {
        if (!isOver) return;
        b.type = 0;
        b.awaitTime = awaitTime;
        b.onCompleted = std::move(onComplete);
    };
    if (auto it = tempIndex.find(key); it != tempIndex.end()) {
        restart(dicWaitTempBundle[it->second]);
        return key;
    }
    // A wait that fired in the pass now running is gone already (and its callback
    // may be the caller): the request becomes a new wait instead.
    bool finishing = std::find(listPreRemove.begin(), listPreRemove.end(), key) != listPreRemove.end();
    if (auto it = waitIndex.find(key); it != waitIndex.end() && !finishing) {
        restart(dicWaitBundle[it->second]);
        return key;
    }
    WaitBundle b;
    b.uuid = key;
    b.onCompleted = std::move(onComplete);
    b.awaitTime = awaitTime;
    AddTemp(std::move(b));
    return key;
}

void CoroutineTool::Update() {
    // A callback may destroy the tool itself: its life block tells.
    const std::shared_ptr<engine::ObjectLife> self = life();
    if (!onUpdate.empty()) onUpdate.Invoke();
    if (self->object) UpdateWaitSus();
}

void CoroutineTool::UpdateWaitSus() {
    if (inPass) return;  // a callback cannot start a second pass over the same list
    if (!dicWaitTempBundle.empty()) {
        for (WaitBundle& b : dicWaitTempBundle) {
            if (auto it = waitIndex.find(b.uuid); it != waitIndex.end()) {
                // A key already running: the newcomer takes its place.
                dicWaitBundle[it->second] = std::move(b);
            } else {
                waitIndex.emplace(b.uuid, dicWaitBundle.size());
                dicWaitBundle.push_back(std::move(b));
            }
        }
        dicWaitTempBundle.clear();
        tempIndex.clear();
    }
    if (dicWaitBundle.empty()) return;
    const float dt = engine::Time::deltaTime();
    // Every callback may destroy the tool (and these lists with it), so each one
    // is moved out before it runs and the pass ends at once when the tool is gone.
    // Callbacks only add to the temporary list, so the running list keeps its size.
    const std::shared_ptr<engine::ObjectLife> self = life();
    auto callOut = [&](std::string_view owner, std::function<void()> fn) {
        if (fn) Contained(owner, fn);
        return self->object != nullptr;
    };
    inPass = true;
    const size_t n = dicWaitBundle.size();
    for (size_t i = 0; i < n; ++i) {
        WaitBundle& w = dicWaitBundle[i];
        const int32_t key = w.uuid;
        if (w.type != 0) {
            w.curTime -= dt;
            bool done = false;
            if (w.condition) {
                std::function<bool()> condition = std::move(w.condition);
                Contained("CoroutineTool.condition", [&] { done = condition(); });
                if (!self->object) return;
                dicWaitBundle[i].condition = std::move(condition);
            }
            if (done) {
                listPreRemove.push_back(key);
                if (!callOut("CoroutineTool.onComplete", std::move(dicWaitBundle[i].onCompleted))) return;
            } else if (dicWaitBundle[i].curTime <= 0.0f) {
                listPreRemove.push_back(key);
                if (!callOut("CoroutineTool.onFailed", std::move(dicWaitBundle[i].onFailed))) return;
            }
        } else {
            w.awaitTime -= dt;
            if (w.awaitTime <= 0.0f) {
                listPreRemove.push_back(key);
                if (!callOut("CoroutineTool.onComplete", std::move(w.onCompleted))) return;
            }
        }
    }
    inPass = false;
    for (int32_t key : listPreRemove) {
        auto it = waitIndex.find(key);
        if (it == waitIndex.end()) continue;
        size_t slot = it->second;
        waitIndex.erase(it);
        size_t last = dicWaitBundle.size() - 1;
        if (slot != last) {
            dicWaitBundle[slot] = std::move(dicWaitBundle[last]);
            waitIndex[dicWaitBundle[slot].uuid] = slot;
        }
        dicWaitBundle.pop_back();
    }
    listPreRemove.clear();
}

void CoroutineTool::FixedUpdate() { PollLoads(); }

void CoroutineTool::PollLoads() {
    if (reList.empty()) return;
    removeList.clear();
    for (auto it = reList.begin(); it != reList.end(); ++it)
        if (it->isDone()) removeList.push_back(it);
    if (removeList.empty()) return;
    // Taken out before any callback runs: a callback that adds loads, throws or
    // destroys the tool can neither disturb the walk nor run twice.
    std::vector<VxResourceRequest> finished;
    finished.reserve(removeList.size());
    for (auto it : removeList) {
        finished.push_back(std::move(*it));
        reList.erase(it);
    }
    removeList.clear();
    for (VxResourceRequest& load : finished)
        if (load.onComplete)
            Contained("VxResourceRequest.onComplete", [&] { load.onComplete(load.asset()); });
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::CoroutineTool>("Tessor.CoroutineTool").Constructible();
}
