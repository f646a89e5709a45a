/*
 * Chooses between frame and fixed steps, checks new settings and resets the clocks, all in static
 * state shared with the frame loop.
 */
#include "Engine/Core/Time.h"

#include "Engine/Core/Log.h"

namespace engine {

float Time::deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
float Time::unscaledDeltaTime() { return unscaledDeltaTime_; }
float Time::smoothDeltaTime() { return smoothDeltaTime_; }

void Time::set_fixedDeltaTime(float v) {
    // The negated test also rejects NaN, for which `v <= 0` would be false; the old value stays.
    if (!(v > 0.0f)) {
        Log::Error("fixedDeltaTime must be positive");
        return;
    }
    fixedDeltaTime_ = v;
}

void Time::set_timeScale(float v) {
    if (!(v >= 0.0f)) {
        Log::Error("timeScale must be zero or positive");
        return;
    }
    timeScale_ = v;
}

// Repeats the initial values in the class, so a change to either belongs in both.
void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = smoothDeltaTime_ = 0.0f;
    fixedDeltaTime_ = 0.02f;
    maximumDeltaTime_ = 1.0f / 3.0f;
    time_ = unscaledTime_ = fixedTime_ = levelLoadTime_ = 0.0;
    realtime_ = 0.0;
    timeScale_ = 1.0f;
    frameCount_ = 0;
    targetFrameRate_ = -1;
    inFixedStep_ = false;
    accumulator_ = 0.0;
}

}  // namespace engine
