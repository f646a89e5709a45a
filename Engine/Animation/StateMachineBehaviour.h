#pragma once
// Hooks attached to a state of an Animator: called when the state is entered,
// on every frame it plays, and when it is left.
#include <rttr/type>
#include <string>

namespace engine {

class Animator;

// What a state hook is told about the playing state.
struct AnimatorStateInfo {
    std::string name;
    int shortNameHash = 0;
    // Played time over the clip length; beyond 1 for a looping clip that went round.
    float normalizedTime = 0.0f;
    float length = 0.0f;
    float speed = 1.0f;
    bool loop = false;
    bool IsName(const std::string& n) const { return name == n; }
};

// Derived hooks declare RTTR_ENABLE(StateMachineBehaviour) and register their
// designer values, so scene and template files can set them (StateHook.h).
class StateMachineBehaviour {
    RTTR_ENABLE()
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator* animator, const AnimatorStateInfo& stateInfo, int layerIndex) {
        (void)animator, (void)stateInfo, (void)layerIndex;
    }
    virtual void OnStateUpdate(Animator* animator, const AnimatorStateInfo& stateInfo, int layerIndex) {
        (void)animator, (void)stateInfo, (void)layerIndex;
    }
    virtual void OnStateExit(Animator* animator, const AnimatorStateInfo& stateInfo, int layerIndex) {
        (void)animator, (void)stateInfo, (void)layerIndex;
    }
};

}  // namespace engine
