#pragma once
// A countdown that its owner advances once per frame (IsReachSus); it calls back
// when its time is reached, once or in a loop.
#include <functional>

namespace Tessor {

// A countdown its owner advances that calls back once or in a loop.
class FloatTimeCounter {
public:
    enum class CounterState { None = 0, Run = 1, Complete = 2 };

    float time = 0.0f;
    float timeCounter = 0.0f;
    std::function<void()> onComplete;
    // Called at every advance while running, before the time is added.
    std::function<void(FloatTimeCounter&)> onUpdate;
    bool isActive = false;
    bool isLoop = false;
    CounterState state = CounterState::None;
    // The next start begins full, so the first completion comes at the first advance.
    bool isFirstNoCounter = false;

    FloatTimeCounter() = default;
    FloatTimeCounter(float time, std::function<void()> onComplete)
        : time(time), onComplete(std::move(onComplete)) {}
    FloatTimeCounter(float time, std::function<void()> onComplete, bool isFirstNoCounter)
        : time(time), onComplete(std::move(onComplete)), isFirstNoCounter(isFirstNoCounter) {}
    FloatTimeCounter(float time, std::function<void()> onComplete, bool isFirstNoCounter, bool isLoop)
        : time(time), onComplete(std::move(onComplete)), isLoop(isLoop), isFirstNoCounter(isFirstNoCounter) {}

    // Advances by the frame's time step; true on a completion.
    bool IsReachSus();
    // Same advance by a given step.
    bool IsReachSus(float deltaTime);
    CounterState IsState();
    bool IsRun() const { return state == CounterState::Run; }
    float GetPassTime() const { return timeCounter; }
    void ResetCounter() { timeCounter = 0.0f; }
    void Launch();
    void Reclock();
    void Finish();
    void Invalid();

private:
    void Start();
};

}  // namespace Tessor
