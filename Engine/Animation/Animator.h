#pragma once
// A state machine of named states, each playing a keyframed clip on the
// transforms below its object, with parameters, transitions, state hooks and
// clip events that call a method by name.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/StateMachineBehaviour.h"
#include "Engine/Core/Behaviour.h"

namespace engine {

// An animation state machine playing keyframed clips on the transforms below it.
class Animator : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    // Designer values.
    std::vector<AnimatorState> states;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorTransition> transitions;
    // The state entered when the animator wakes (the first state when empty).
    std::string defaultState;
    float speed = 1.0f;

    void Play(const std::string& stateName, int layer = -1, float normalizedTime = 0.0f);
    void CrossFade(const std::string& stateName, float duration, int layer = -1) {
        (void)duration;
        Play(stateName, layer);
    }
    bool HasState(const std::string& stateName) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // The state being switched to while the old state's exit hooks run (an
    // empty name otherwise).
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
    const AnimatorState* currentState() const;

    void SetFloat(const std::string& name, float v);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int v);
    int GetInteger(const std::string& name) const;
    void SetBool(const std::string& name, bool v);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    // Hooks run on entering, playing and leaving a state; kept in the state's
    // `behaviours`, so copies of the animator get copies of them. Null (and an
    // error line) when there is no state of that name.
    StateMachineBehaviour* AddStateBehaviour(const std::string& stateName, StateHook hook);
    template <typename T>
    T* AddStateBehaviour(const std::string& stateName) {
        return static_cast<T*>(AddStateBehaviour(stateName, StateHook(std::make_shared<T>())));
    }
    std::vector<StateMachineBehaviour*> GetBehaviours(const std::string& stateName) const;

    // Advances by `seconds` (the frame loop calls this with the frame step).
    void Advance(float seconds);

    void Awake() override;
    // Enabling (again) starts the default state from the beginning with the
    // parameters at their defaults: a pooled copy replays like a new one.
    void OnEnable() override;
    void Update() override;

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    enum class HookCall { Enter, Update, Exit };
    void Compile();
    int FindState(const std::string& name) const;
    // False when a hook destroyed this animator (nothing may be touched then).
    bool Enter(int index, float normalizedTime);
    bool CallHooks(int stateIndex, HookCall call, const AnimatorStateInfo& info);
    void Apply();
    void FireEvents(float fromTime, float toTime);
    bool ConditionHolds(const AnimatorTransition& t) const;
    Value* Param(const std::string& name, AnimatorParameterType type);
    const Value* Param(const std::string& name) const;

    int current_ = -1;
    float time_ = 0.0f;  // seconds in the current state
    // A state switch in progress: the state asked for next (-1: none).
    bool switching_ = false;
    int next_ = -1;
    float nextTime_ = 0.0f;
    std::map<std::string, Value> values_;
    // Curves compiled per state: parallel to clip.curves.
    std::vector<std::vector<AnimationCurve>> compiled_;
};

}  // namespace engine
