#include "TessorCode/Coroutine/CoroutineTool.h"

#include <algorithm>
#include <exception>

#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"

namespace Tessor {

namespace {

// A failing callback must not stop the other waits and loads: it is logged
// like any other callback error and the pass goes on.
template <typename F>
void Contained(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        engine::PlayerLoop::ReportException(e);
    }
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

void CoroutineTool::AddPendingLoad(std::function<bool()> isDone, std::function<void()> deliver) {
    reList.push_back({std::move(isDone), std::move(deliver)});
}

void CoroutineTool::AddPendingLoad(PendingLoad load) { reList.push_back(std::move(load)); }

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
    return static_cast<int32_t>(static_cast<uint32_t>(h) ^ static_cast<uint32_t>(h >> 32));
}

int32_t CoroutineTool::AddWait(std::function<void()> onComplete, float awaitTime) {
    uint32_t key = static_cast<uint32_t>(CallbackHash(onComplete));
    std::uniform_int_distribution<uint32_t> step(0, 9999);
    do {
        key += step(keyRandom);  // wraps like the 32-bit sum it stands for
    } while (KeyInUse(static_cast<int32_t>(key)));
    WaitBundle b;
    b.uuid = static_cast<int32_t>(key);
    b.onCompleted = std::move(onComplete);
    b.awaitTime = awaitTime;
    b.type = 0;
    AddTemp(std::move(b));
    return static_cast<int32_t>(key);
}

void CoroutineTool::AddWait(int32_t uuid, std::function<void()> onComplete, std::function<void()> onFailed,
                            std::function<bool()> condition, float maxTime) {
    if (tempIndex.count(uuid)) return;
    AddTemp(WaitBundle(uuid, std::move(onComplete), std::move(onFailed), std::move(condition), maxTime));
}

int32_t CoroutineTool::AddOnlyWait(std::function<void()> onComplete, float awaitTime, bool isOver) {
    int32_t key = CallbackHash(onComplete);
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
    if (!onUpdate.empty()) Contained([&] { onUpdate.Invoke(); });
    UpdateWaitSus();
}

void CoroutineTool::UpdateWaitSus() {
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
    // Callbacks only add to the temporary list, so the running list stays put
    // during the pass.
    const size_t n = dicWaitBundle.size();
    for (size_t i = 0; i < n; ++i) {
        WaitBundle& w = dicWaitBundle[i];
        if (w.type != 0) {
            w.curTime -= dt;
            bool done = false;
            if (w.condition) Contained([&] { done = w.condition(); });
            if (done) {
                if (w.onCompleted) Contained([&] { w.onCompleted(); });
                listPreRemove.push_back(w.uuid);
            } else if (w.curTime <= 0.0f) {
                if (w.onFailed) Contained([&] { w.onFailed(); });
                listPreRemove.push_back(w.uuid);
            }
        } else {
            w.awaitTime -= dt;
            if (w.awaitTime <= 0.0f) {
                listPreRemove.push_back(w.uuid);
                if (w.onCompleted) Contained([&] { w.onCompleted(); });
            }
        }
    }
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
    for (auto it = reList.begin(); it != reList.end(); ++it) {
        bool done = false;
        Contained([&] { done = !it->isDone || it->isDone(); });
        if (done) removeList.push_back(it);
    }
    if (removeList.empty()) return;
    // Moved out first, so a callback that adds loads cannot disturb the walk
    // and a failing callback never runs again.
    std::vector<PendingLoad> finished;
    finished.reserve(removeList.size());
    for (auto it : removeList) {
        finished.push_back(std::move(*it));
        reList.erase(it);
    }
    removeList.clear();
    for (auto& load : finished)
        if (load.deliver) Contained([&] { load.deliver(); });
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::CoroutineTool>("Tessor.CoroutineTool").Constructible();
}
