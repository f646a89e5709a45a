#pragma once
// Ready-made animator state hooks: set parameters on exit or part-way through
// a state, hide an effect when its animation has played out, send string
// events to game code. Declared in files under their registered names
// ("Tessor.SMB.EventSMB", ...) with their designer values.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Animation/Animator.h"
#include "Engine/Animation/StateMachineBehaviour.h"
#include "TessorCode/Effect/AnimaEvents.h"

namespace Tessor::SMB {

// Sets one integer parameter when the state is left.
class ChangeArgsSMB : public engine::StateMachineBehaviour {
    RTTR_ENABLE(engine::StateMachineBehaviour)
public:
    std::string argsName;
    int32_t value = 0;
    void OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo& info, int layer) override;
};

// Sets listed integer parameters on entry (Center) or on exit (Exit).
class ChangeListArgsSMB : public engine::StateMachineBehaviour {
    RTTR_ENABLE(engine::StateMachineBehaviour)
public:
    ESMBState type = ESMBState::Center;
    std::vector<std::string> argsName;
    std::vector<int32_t> value;
    void OnStateEnter(engine::Animator* animator, const engine::AnimatorStateInfo& info, int layer) override;
    void OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo& info, int layer) override;

private:
    void SetAll(engine::Animator* animator);
};

// Hides the animator's object once layer 0 has played loopCount times or past
// playTime, and on exit when isExitDisabled.
class EffectsSMB : public engine::StateMachineBehaviour {
    RTTR_ENABLE(engine::StateMachineBehaviour)
public:
    bool isExitDisabled = false;
    int32_t loopCount = 0;
    float playTime = 0.0f;
    void OnStateUpdate(engine::Animator* animator, const engine::AnimatorStateInfo& info, int layer) override;
    void OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo& info, int layer) override;
};

// Sends string events to the first IAnimaStateEvent on the animator's object
// or its ancestors: on entry, on exit, and once per entry after the first
// full play.
class EventSMB : public engine::StateMachineBehaviour {
    RTTR_ENABLE(engine::StateMachineBehaviour)
public:
    std::string enterArg;
    std::string exitArg;
    std::string updateOnceArg;
    bool isEnterEvent = false;
    bool isExitEvent = false;
    bool isUpdateEvent = false;
    bool onceEvent = false;  // not used
    void OnStateEnter(engine::Animator* animator, const engine::AnimatorStateInfo& info, int layer) override;
    void OnStateUpdate(engine::Animator* animator, const engine::AnimatorStateInfo& info, int layer) override;
    void OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo& info, int layer) override;

private:
    bool sent_ = false;
};

// Sets an integer and a bool parameter on exit (isExit) and/or once per entry
// past ratioTime (isUpdate); an empty name skips that parameter.
class SetParameterExitSMB : public engine::StateMachineBehaviour {
    RTTR_ENABLE(engine::StateMachineBehaviour)
public:
    std::string argName;
    int32_t argValue = 0;
    std::string boolArgName;
    bool boolValue = false;
    bool isExit = false;
    bool isUpdate = false;
    float ratioTime = 0.5f;
    void SetArgs(engine::Animator* animator);
    void OnStateEnter(engine::Animator* animator, const engine::AnimatorStateInfo& info, int layer) override;
    void OnStateUpdate(engine::Animator* animator, const engine::AnimatorStateInfo& info, int layer) override;
    void OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo& info, int layer) override;

private:
    bool once_ = false;
};

}  // namespace Tessor::SMB
