#pragma once
// Bounds on the times a clip may hold, checked when an animator takes its
// states: a clip that loops steps one length at a time, so a length of 1e-30 or
// an event two billion seconds before the clip's start never ends a frame.
#include <string>
#include <vector>

#include "Engine/Animation/AnimationClip.h"

namespace engine {

struct ClipLimits {
    // A clip plays at least a millisecond and at most a day.
    static constexpr float kMinLength = 1e-3f;
    static constexpr float kMaxLength = 86400.0f;
    // A state or an animator plays at most this many times as fast (either way).
    static constexpr float kMaxSpeed = 1000.0f;

    // Refuses what does not fit, with one error line each naming `owner` and the
    // state: a clip whose length is not finite or outside the bounds plays
    // nothing (no curves, no events, length 0); an event whose time is not
    // finite or outside 0..length is dropped; a speed that is not finite or
    // beyond kMaxSpeed becomes 1 (the animator's own `speed` too).
    static void Refuse(std::vector<AnimatorState>& states, float& animatorSpeed, const std::string& owner);
};

}  // namespace engine
