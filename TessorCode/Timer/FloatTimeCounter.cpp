#include "TessorCode/Timer/FloatTimeCounter.h"

#include "Engine/Core/CallOut.h"
#include "Engine/Core/Time.h"

namespace Tessor {
namespace {
// Counters advanced from their own callbacks, all counters together.
engine::CallOutDepth g_floatTimeCounterDepth;
}  // namespace

bool FloatTimeCounter::IsReachSus() { return IsReachSus(engine::Time::deltaTime()); }

bool FloatTimeCounter::IsReachSus(float deltaTime) {
    if (!isActive) {
        if (state == CounterState::Complete) state = CounterState::None;
        return false;
    }
    engine::CallOutScope pass(g_floatTimeCounterDepth, "FloatTimeCounter.IsReachSus");
    if (!pass) return false;
    // A callback may destroy the counter's owner: its memory stays until we return.
    engine::DestroyBarrier barrier;
    state = CounterState::Run;
    if (onUpdate) {
        // A copy runs: onUpdate may replace or clear itself or the whole counter.
        engine::CallOut::Run("FloatTimeCounter.onUpdate", onUpdate, *this);
        if (!isActive) return false;  // stopped, or replaced by a counter not launched
    }
    timeCounter += deltaTime;
    if (timeCounter < time) return false;
    timeCounter = 0.0f;
    if (!isLoop) {
        isActive = false;
        state = CounterState::Complete;
    }
    if (onComplete) engine::CallOut::Run("FloatTimeCounter.onComplete", onComplete);
    return true;
}

// Asking for the state also advances the timer, so combining it with IsReachSus in one frame
// counts that frame twice.
FloatTimeCounter::CounterState FloatTimeCounter::IsState() {
    IsReachSus();
    return state;
}

void FloatTimeCounter::Start() {
    if (isFirstNoCounter) {
        timeCounter = time;
        isFirstNoCounter = false;
    } else {
        timeCounter = 0.0f;
    }
    isActive = true;
}

void FloatTimeCounter::Launch() {
    if (isActive) return;
    Start();
    state = CounterState::Run;
}

void FloatTimeCounter::Reclock() { Start(); }

void FloatTimeCounter::Finish() {
    if (!isActive) return;
    timeCounter = 0.0f;
    if (!isLoop) {
        isActive = false;
        state = CounterState::Complete;
    }
    if (onComplete) engine::CallOut::Run("FloatTimeCounter.onComplete", onComplete);
}

void FloatTimeCounter::Invalid() {
    timeCounter = 0.0f;
    isActive = false;
}

}  // namespace Tessor
