#pragma once
// Repeating timers advanced every frame, and two one-shot gates.
#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Core/CallOut.h"
#include "TessorCode/Core/SingletonMono.h"

namespace Tessor {

// Repeating timers advanced every frame, and two one-shot gates.
class LockMa : public SingletonMono<LockMa> {
    RTTR_ENABLE(SingletonMono<LockMa>)
public:
    // Runs while isLock is set: every `time` seconds of frame time it calls
    // onTimeComplete (at most once a frame; the remainder carries over).
    struct LockState {
        bool isLock = false;
        float counter = 0.0f;
        float time = 0.0f;
        std::function<void(LockState&)> onTimeComplete;
    };

    // Lets one call through until cleared.
    class OnceState {
    public:
        bool isLock = false;
        OnceState() = default;
        explicit OnceState(std::function<void(const std::any&)> method) : actionMethod(std::move(method)) {}
        void Invoke(const std::any& o = {}) {
            if (isLock) return;
            isLock = true;
            if (actionMethod) actionMethod(o);
        }
        void Clear() { isLock = false; }

    private:
        std::function<void(const std::any&)> actionMethod;
    };

    // Answers yes once per unlock; starts locked.
    class OnceBoolState {
    public:
        bool isActive = false;
        bool IsPass() {
            if (!isActive || once) return false;
            once = true;
            return true;
        }
        void UnLock() {
            isActive = true;
            once = false;
        }
        void Lock() {
            isActive = false;
            once = true;
        }

    private:
        bool once = false;
    };

    std::vector<std::shared_ptr<LockState>> lockList;

    // A new timer, appended to lockList; it starts unlocked (not running).
    std::shared_ptr<LockState> CreateLock(float time, std::function<void(LockState&)> onComplete);

    void Update() override;

private:
    engine::CallOutDepth depth_;
};

}  // namespace Tessor
