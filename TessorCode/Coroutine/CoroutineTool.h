#pragma once
// The framework's long-lived host: routines that must outlive a scene object,
// pending asynchronous loads polled every physics step, timed and conditional
// waits run every frame, and a per-frame callback list.
//
//   CoroutineTool::I()->StartRoutine(MyRoutine());           // lives for the run
//   CoroutineTool::I()->AddWait([]{ ... }, 0.5f);             // after 0.5 s of game time
//   CoroutineTool::I()->AddVxResourceRequest(request);       // resource loading
#include <cstdint>
#include <functional>
#include <list>
#include <random>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Object.h"
#include "TessorCode/Core/ActionList.h"
#include "TessorCode/Coroutine/WaitBundle.h"
#include "TessorCode/Resources/VxResourceRequest.h"

namespace Tessor {

// The framework's long-lived host of routines, pending loads, waits and per-frame callbacks.
class CoroutineTool : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // The tool; made on first use (object "CoroutineProvider", kept across
    // scene loads), and made again when the one held was destroyed.
    static CoroutineTool* I();

    // Invoked every frame before the waits.
    ActionList<> onUpdate;

    // A pending load, polled every physics step: once its request is done it is
    // dropped and its onComplete gets the loaded asset (maybe empty).
    void AddVxResourceRequest(VxResourceRequest request);

    // A timed wait under a fresh key; the key is returned.
    int32_t AddWait(std::function<void()> onComplete, float awaitTime);
    // A conditional wait under the caller's key; ignored while a wait with this
    // key is still waiting to join the running waits.
    void AddWait(int32_t uuid, std::function<void()> onComplete, std::function<void()> onFailed,
                 std::function<bool()> condition, float maxTime);
    // A timed wait keyed by the callback's identity, so one callback has at most
    // one such wait. For a callback already waiting: isOver restarts its time,
    // otherwise the call is ignored.
    int32_t AddOnlyWait(std::function<void()> onComplete, float awaitTime, bool isOver);

    // The per-frame pass over the waits (the tool runs it itself every frame).
    void UpdateWaitSus();

    // Counts, for tests and tools.
    size_t runningWaitCount() const { return dicWaitBundle.size(); }
    size_t pendingWaitCount() const { return dicWaitTempBundle.size(); }
    size_t pendingLoadCount() const { return reList.size(); }
    bool HasWait(int32_t uuid) const;

    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Running waits, densely stored (the per-frame pass walks the vector);
    // `waitIndex` maps a key to its slot.
    std::vector<WaitBundle> dicWaitBundle;
    std::unordered_map<int32_t, size_t> waitIndex;
    std::vector<WaitBundle> dicWaitTempBundle;
    std::unordered_map<int32_t, size_t> tempIndex;
    std::vector<int32_t> listPreRemove;
    std::list<VxResourceRequest> reList;
    std::vector<std::list<VxResourceRequest>::iterator> removeList;
    std::minstd_rand keyRandom{20240601u};
    bool inPass = false;

    bool KeyInUse(int32_t key) const;
    void AddTemp(WaitBundle&& bundle);
    void PollLoads();
    static int32_t CallbackHash(const std::function<void()>& fn);

    static inline engine::Ref<CoroutineTool> instance;
};

}  // namespace Tessor
