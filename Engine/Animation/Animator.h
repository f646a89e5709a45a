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
    const AnimatorState* currentState() const;

    void SetFloat(const std::string& name, float v);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int v);
    int GetInteger(const std::string& name) const;
    void SetBool(const std::string& name, bool v);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    // Hooks run on entering, playing and leaving a state.
    StateMachineBehaviour* AddStateBehaviour(const std::string& stateName,
                                             std::unique_ptr<StateMachineBehaviour> b);
    template <typename T>
    T* AddStateBehaviour(const std::string& stateName) {
        return static_cast<T*>(AddStateBehaviour(stateName, std::make_unique<T>()));
    }
    std::vector<StateMachineBehaviour*> GetBehaviours(const std::string& stateName) const;

    // Advances by `seconds` (the frame loop calls this with the frame step).
    void Advance(float seconds);

    void Awake() override;
    void Update() override;

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    int FindState(const std::string& name) const;
    void Enter(int index, float normalizedTime);
    void Apply();
    void FireEvents(float fromTime, float toTime);
    bool ConditionHolds(const AnimatorTransition& t) const;
    Value* Param(const std::string& name, AnimatorParameterType type);
    const Value* Param(const std::string& name) const;

    int current_ = -1;
    float time_ = 0.0f;  // seconds in the current state
    std::map<std::string, Value> values_;
    std::map<std::string, std::vector<std::unique_ptr<StateMachineBehaviour>>> hooks_;
    // Curves compiled per state: parallel to clip.curves.
    std::vector<std::vector<AnimationCurve>> compiled_;
};

}  // namespace engine
