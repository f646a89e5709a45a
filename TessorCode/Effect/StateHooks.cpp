/*
 * Reacts to an animator entering, updating and leaving states by writing parameters, switching the
 * object off or sending strings to game code. The parameter hooks go through HasParameter, which
 * checks name and type before anything is written, and the event hook goes through Receiver, which
 * searches up the hierarchy. The once-per-entry hooks keep a flag that is cleared on entry and set
 * before acting. Setting a parameter or sending an event may destroy the animator, so code that
 * goes on using it afterwards checks a Ref first.
 */
#include "TessorCode/Effect/StateHooks.h"

#include "Engine/Animation/StateHook.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Register.h"

namespace Tessor::SMB {
namespace {

// Name and type must both match: a float named like the wanted integer counts as missing. The
// error is logged on each failed call, and `hook` tells which class asked.
bool HasParameter(engine::Animator* a, const std::string& name, engine::AnimatorParameterType type,
                  const char* hook) {
    for (const auto& p : a->parameters)
        if (p.name == name && p.type == type) return true;
    engine::Log::Error(std::string(hook) + ": the animator on '" + a->gameObject()->name() + "' has no " +
                       (type == engine::AnimatorParameterType::Bool ? "bool" : "integer") + " parameter '" +
                       name + "'");
    return false;
}

// A missing parameter is logged and skipped, so a caller working through a list carries on with
// the rest.
void SetInt(engine::Animator* a, const std::string& name, int32_t v, const char* hook) {
    if (HasParameter(a, name, engine::AnimatorParameterType::Int, hook)) a->SetInteger(name, v);
}

// Searches from the animator's own object upwards, so the nearest receiver wins and those above it
// hear nothing. The search is repeated for each event, so a change of parent takes effect at once.
IAnimaStateEvent* Receiver(engine::Animator* a) {
    for (engine::Transform* t = a->transform(); t; t = t->parent())
        for (const auto& c : t->gameObject()->components())
            if (auto* r = dynamic_cast<IAnimaStateEvent*>(c.get())) return r;
    return nullptr;
}

// Without a receiver the event is dropped silently.
void Send(engine::Animator* a, const std::string& arg) {
    if (IAnimaStateEvent* r = Receiver(a)) r->OnAnimaStateEvent(arg);
}

}  // namespace

void ChangeArgsSMB::OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo&, int) {
    SetInt(animator, argsName, value, "ChangeArgsSMB");
}

// Pairs names and values by index. With three names and two values, the first two are set and the
// third is reported; surplus values are ignored without a message.
void ChangeListArgsSMB::SetAll(engine::Animator* animator) {
    if (value.size() < argsName.size())
        engine::Log::Error("ChangeListArgsSMB on '" + animator->gameObject()->name() +
                           "': " + std::to_string(argsName.size()) + " names but " +
                           std::to_string(value.size()) + " values; the names without a value are skipped");
    // Goes empty if the animator is destroyed by one of the calls, which ends the loop before the
    // raw pointer is used again.
    engine::Ref<engine::Animator> self(animator);
    for (size_t i = 0; i < argsName.size() && i < value.size() && self; ++i)
        SetInt(animator, argsName[i], value[i], "ChangeListArgsSMB");
}

// `type` picks one moment: Center acts here and Exit acts in OnStateExit, so the list is set once
// per visit.
void ChangeListArgsSMB::OnStateEnter(engine::Animator* animator, const engine::AnimatorStateInfo&, int) {
    if (type == ESMBState::Center) SetAll(animator);
}

void ChangeListArgsSMB::OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo&, int) {
    if (type == ESMBState::Exit) SetAll(animator);
}

// Turns off the whole object that carries the animator, not just its picture.
void EffectsSMB::OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo&, int) {
    if (isExitDisabled) animator->gameObject()->SetActive(false);
}

void EffectsSMB::OnStateUpdate(engine::Animator* animator, const engine::AnimatorStateInfo&, int) {
    // Layer 0's current state, which need not be the hooked one.
    const float n = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    // normalizedTime counts plays, so with loopCount 3 a value of 2.9 gives 0.97 and goes on,
    // while 3.0 gives 1 and hides. A loopCount of 0 or less switches this test off and keeps the
    // division away from zero.
    if (loopCount > 0 && n / static_cast<float>(loopCount) >= 1.0f) {
        animator->gameObject()->SetActive(false);
        return;
    }
    // playTime is measured in plays, not seconds: 0.5 means halfway through the first. With both
    // limits set, the one reached first hides the object.
    if (playTime > 0.0f && n >= playTime) animator->gameObject()->SetActive(false);
}

void EventSMB::OnStateEnter(engine::Animator* animator, const engine::AnimatorStateInfo&, int) {
    // Cleared before sending, for the same reason that OnStateUpdate sets it first.
    sent_ = false;
    if (isEnterEvent) Send(animator, enterArg);
}

void EventSMB::OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo&, int) {
    sent_ = false;
    if (isExitEvent) Send(animator, exitArg);
}

void EventSMB::OnStateUpdate(engine::Animator* animator, const engine::AnimatorStateInfo& info, int) {
    // Reads the hooked state's own time, unlike EffectsSMB. Exactly 1.0 is not enough, so a state
    // left at the end of its first play sends nothing from here.
    if (!isUpdateEvent || info.normalizedTime <= 1.0f || sent_) return;
    sent_ = true;  // set before sending: the receiver may destroy the animator
    Send(animator, updateOnceArg);
}

// Writes the integer first, then looks at `self` again, because that write may have ended the
// animator before the bool's turn.
void SetParameterExitSMB::SetArgs(engine::Animator* animator) {
    engine::Ref<engine::Animator> self(animator);
    if (!argName.empty()) SetInt(animator, argName, argValue, "SetParameterExitSMB");
    if (self && !boolArgName.empty() &&
        HasParameter(animator, boolArgName, engine::AnimatorParameterType::Bool, "SetParameterExitSMB"))
        animator->SetBool(boolArgName, boolValue);
}

// Cleared on entry alone, so a looping state sets its parameters once however long it runs.
void SetParameterExitSMB::OnStateEnter(engine::Animator*, const engine::AnimatorStateInfo&, int) {
    once_ = false;
}

// Does not look at once_: with isExit and isUpdate both on, one visit can set the parameters
// twice.
void SetParameterExitSMB::OnStateExit(engine::Animator* animator, const engine::AnimatorStateInfo&, int) {
    if (isExit) SetArgs(animator);
}

void SetParameterExitSMB::OnStateUpdate(engine::Animator* animator, const engine::AnimatorStateInfo& info,
                                        int) {
    // With ratioTime 0.5, a time of 0.5 waits and 0.51 fires. The time keeps growing past that,
    // hence the flag.
    if (!isUpdate || info.normalizedTime <= ratioTime || once_) return;
    once_ = true;
    SetArgs(animator);
}

}  // namespace Tessor::SMB

// Each hook appears twice under the same name, once with its fields and once as a hook type. Keep
// the two strings equal, and change them only together with the files that name them.
RTTR_REGISTRATION {
    using namespace engine::reflect;
    using namespace Tessor::SMB;
    rttr::registration::enumeration<Tessor::ESMBState>("Tessor.ESMBState")(
        rttr::value("Center", Tessor::ESMBState::Center), rttr::value("Exit", Tessor::ESMBState::Exit));
    Class<ChangeArgsSMB>("Tessor.SMB.ChangeArgsSMB")
        .Constructible()
        .Field("argsName", &ChangeArgsSMB::argsName)
        .Field("value", &ChangeArgsSMB::value);
    Class<ChangeListArgsSMB>("Tessor.SMB.ChangeListArgsSMB")
        .Constructible()
        .Field("type", &ChangeListArgsSMB::type)
        .Field("argsName", &ChangeListArgsSMB::argsName)
        .Field("value", &ChangeListArgsSMB::value);
    Class<EffectsSMB>("Tessor.SMB.EffectsSMB")
        .Constructible()
        .Field("isExitDisabled", &EffectsSMB::isExitDisabled)
        .Field("loopCount", &EffectsSMB::loopCount)
        .Field("playTime", &EffectsSMB::playTime);
    Class<EventSMB>("Tessor.SMB.EventSMB")
        .Constructible()
        .Field("enterArg", &EventSMB::enterArg)
        .Field("exitArg", &EventSMB::exitArg)
        .Field("updateOnceArg", &EventSMB::updateOnceArg)
        .Field("isEnterEvent", &EventSMB::isEnterEvent)
        .Field("isExitEvent", &EventSMB::isExitEvent)
        .Field("isUpdateEvent", &EventSMB::isUpdateEvent)
        .Field("onceEvent", &EventSMB::onceEvent);
    Class<SetParameterExitSMB>("Tessor.SMB.SetParameterExitSMB")
        .Constructible()
        .Field("argName", &SetParameterExitSMB::argName)
        .Field("argValue", &SetParameterExitSMB::argValue)
        .Field("boolArgName", &SetParameterExitSMB::boolArgName)
        .Field("boolValue", &SetParameterExitSMB::boolValue)
        .Field("isExit", &SetParameterExitSMB::isExit)
        .Field("isUpdate", &SetParameterExitSMB::isUpdate)
        .Field("ratioTime", &SetParameterExitSMB::ratioTime);
    engine::StateHookTypes::Register<ChangeArgsSMB>("Tessor.SMB.ChangeArgsSMB");
    engine::StateHookTypes::Register<ChangeListArgsSMB>("Tessor.SMB.ChangeListArgsSMB");
    engine::StateHookTypes::Register<EffectsSMB>("Tessor.SMB.EffectsSMB");
    engine::StateHookTypes::Register<EventSMB>("Tessor.SMB.EventSMB");
    engine::StateHookTypes::Register<SetParameterExitSMB>("Tessor.SMB.SetParameterExitSMB");
}
