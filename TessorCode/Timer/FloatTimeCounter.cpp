/*
 * An accumulating timer driven by its owner: an advance adds the time step, and reaching the limit
 * resets the count, stops a non-looping timer and calls back.
 */
#include "TessorCode/Timer/FloatTimeCounter.h"

#include "Engine/Core/Time.h"

namespace Tessor {

bool FloatTimeCounter::IsReachSus() { return IsReachSus(engine::Time::deltaTime()); }

bool FloatTimeCounter::IsReachSus(float deltaTime) {
    if (!isActive) {
        // Complete lasts until the next advance, which turns it back into None.
        if (state == CounterState::Complete) state = CounterState::None;
        return false;
    }
    state = CounterState::Run;
    if (onUpdate) onUpdate(*this);
    timeCounter += deltaTime;
    if (timeCounter < time) return false;
    // The excess is dropped: with time 1, a count of 1.25 restarts from 0, not 0.25.
    timeCounter = 0.0f;
    if (!isLoop) {
        isActive = false;
        state = CounterState::Complete;
    }
    // Called last, so the callback can launch the timer again without its new state being
    // overwritten.
    if (onComplete) onComplete();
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
    if (onComplete) onComplete();
}

void FloatTimeCounter::Invalid() {
    timeCounter = 0.0f;
    isActive = false;
}

}  // namespace Tessor
