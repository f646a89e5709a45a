#pragma once
// Keyframed animation data: curves of transform properties on objects below
// the animator, and events that call a method by name at a time.
#include <string>
#include <vector>

#include "Engine/Animation/StateHook.h"
#include "Engine/Math/AnimationCurve.h"
#include "Engine/Math/Vector2.h"

namespace engine {

// The keyframes of one transform property of one object below the animator.
struct TransformCurve {
    // Path below the animator's object ("" is the object itself, "Arm/Hand" a descendant).
    std::string path;
    // "localPosition.x|y|z", "localEulerAngles.x|y|z", "localScale.x|y|z".
    std::string property;
    // (time, value) keys; smooth tangents.
    std::vector<Vector2> keys;
};

// A clip event: a method called by name at a time of the clip.
struct ClipEvent {
    float time = 0.0f;
    std::string functionName;
    std::string stringParameter;
};

// A keyframed clip: transform curves, events, a length and looping.
struct AnimationClip {
    std::string name;
    float length = 1.0f;
    bool loop = true;
    std::vector<TransformCurve> curves;
    std::vector<ClipEvent> events;
};

// A named state of an animator: its clip, speed, hooks and next state.
struct AnimatorState {
    std::string name;
    AnimationClip clip;
    float speed = 1.0f;
    // When set, the state moves on to this one when a non-looping clip has played out.
    std::string next;
    // Hooks called on entering, playing and leaving this state, in order.
    std::vector<StateHook> behaviours;
};

enum class AnimatorParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

// A named animator parameter (int, float, bool or trigger).
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

// From one state (or any state, when `from` is empty) to another when a parameter condition holds.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
    // Only after the source state played this far (normalised); negative: any time.
    float exitTime = -1.0f;
};

}  // namespace engine
