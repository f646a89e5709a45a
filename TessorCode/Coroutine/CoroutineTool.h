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
#include <optional>
#include <random>
#include <type_traits>
#include <typeinfo>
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
    ActionList<> onUpdate{"CoroutineTool.onUpdate"};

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
    // otherwise the call is ignored. A callback is its callable's type together
    // with its captured values (one lambda made for three enemies gives three
    // callbacks), a function pointer its address. A closure whose captures cannot
    // be compared byte for byte (one that is not trivially copyable, such as one
    // holding a string), or one already wrapped in a std::function, is a new
    // callback at every call: it never loses its wait.
    template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, std::function<void()>> &&
             std::is_invocable_v<std::decay_t<F>&>) int32_t
        AddOnlyWait(F&& onComplete, float awaitTime, bool isOver) {
        std::optional<int32_t> key = OnlyWaitKey(onComplete);
        return AddOnlyWaitKeyed(key, std::function<void()>(std::forward<F>(onComplete)), awaitTime, isOver);
    }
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
    int32_t AddOnlyWaitKeyed(std::optional<int32_t> key, std::function<void()> onComplete, float awaitTime,
                             bool isOver);
    int32_t FreshKey(uint32_t seed);
    // Folds a hash to 32 bits; a 32-bit size_t (the browser build's) is kept whole
    // (shifting it by 32 folded every hash to 0 there).
    static int32_t FoldKey(size_t h) {
        const uint64_t wide = h;
        return static_cast<int32_t>(static_cast<uint32_t>(wide) ^ static_cast<uint32_t>(wide >> 32));
    }
    template <typename F>
    static std::optional<int32_t> OnlyWaitKey(const F& f) {
        using D = std::decay_t<F>;
        size_t h = typeid(D).hash_code();
        if constexpr (std::is_empty_v<D>) {
            return FoldKey(h);
        } else if constexpr (std::is_trivially_copyable_v<D>) {
            // Its bytes are its captures (padding at worst makes two equal
            // callbacks differ: an extra wait, never a lost one).
            const auto* bytes = reinterpret_cast<const unsigned char*>(&f);
            for (size_t i = 0; i < sizeof(D); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
            return FoldKey(h);
        } else {
            return std::nullopt;
        }
    }
    void AddTemp(WaitBundle&& bundle);
    void PollLoads();
    static int32_t CallbackHash(const std::function<void()>& fn);

    static inline engine::Ref<CoroutineTool> instance;
};

}  // namespace Tessor
