/*
 * Plays keyframed clips on the transforms below an object by keeping one current state and a
 * running time in it. Compile turns each state's keys into curves, OnEnable resets the parameters
 * and enters the first state, and from then on Advance drives each frame: move the time, fire clip
 * events, pose the transforms, run update hooks, then test transitions. Every change of state goes
 * through Enter, whether it comes from Play, a clip's end or a transition. Events and hooks run
 * outside code that may destroy the animator, so a Ref to itself is checked after them before any
 * member is touched.
 */
#include "Engine/Animation/Animator.h"

#include <cmath>
#include <functional>

#include "Engine/Animation/ClipLimits.h"
#include "Engine/Core/CallOut.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"

namespace engine {

namespace {
// The mask drops the sign bit, so the hash is never negative. std::hash may differ between
// standard libraries, so the number is for comparing within one run, not for saving to files.
int Hash(const std::string& s) { return static_cast<int>(std::hash<std::string>{}(s)&0x7fffffff); }

// An axis letter other than x, y or z leaves the vector as it was, so the caller writes back the
// value it read.
void SetComponent(Vector3& v, char axis, float value) {
    if (axis == 'x') v.x = value;
    if (axis == 'y') v.y = value;
    if (axis == 'z') v.z = value;
}
}  // namespace

void Animator::Awake() { Compile(); }

// Refuse runs first because it edits the states and the animator's speed in place. A refused clip
// loses its curves before they are compiled, which keeps compiled_ parallel to both states and
// clip.curves.
void Animator::Compile() {
    ClipLimits::Refuse(states, speed, gameObject() ? gameObject()->name() : std::string("Animator"));
    compiled_.clear();
    for (auto& s : states) {
        std::vector<AnimationCurve> curves;
        for (auto& c : s.clip.curves) {
            AnimationCurve curve;
            // A key is a 2D point: x is the time in seconds, y the value at that time.
            for (auto& k : c.keys) curve.AddKey(k.x, k.y);
            curves.push_back(curve);
        }
        compiled_.push_back(std::move(curves));
    }
}

void Animator::OnEnable() {
    // States added or removed since the last compile show up as a difference in count. A clip
    // edited in place does not, so such an edit needs its own Compile.
    if (compiled_.size() != states.size()) Compile();
    // Clearing drops whatever was set before enabling; only the declared defaults remain.
    values_.clear();
    for (auto& p : parameters) {
        Value v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        values_[p.name] = v;
    }
    // With no current state, Enter skips the exit hooks, so a state left over from before a
    // disable is not told that it ended.
    current_ = -1;
    time_ = 0.0f;
    if (states.empty()) return;
    int start = defaultState.empty() ? 0 : FindState(defaultState);
    // A wrong default name is reported but the animator still plays, starting with state 0.
    if (start < 0) {
        Log::Error("Animator on '" + gameObject()->name() + "': no state named '" + defaultState + "'");
        start = 0;
    }
    Enter(start, 0.0f);
}

// With duplicate names the first state wins, so a later one of the same name can't be reached by
// name.
int Animator::FindState(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Animator::HasState(const std::string& stateName) const { return FindState(stateName) >= 0; }

// Outside a switch next_ is -1 and the result is a default info. Here normalizedTime is the
// requested start position, since nothing of that state has played yet.
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int) const {
    AnimatorStateInfo info;
    if (next_ < 0 || next_ >= static_cast<int>(states.size())) return info;
    const AnimatorState& s = states[static_cast<size_t>(next_)];
    info.name = s.name;
    info.shortNameHash = Hash(s.name);
    info.length = s.clip.length;
    info.loop = s.clip.loop;
    info.speed = s.speed;
    info.normalizedTime = nextTime_;
    return info;
}

// The pointer goes into the states vector, so it must be fetched again after anything that could
// change the current state or that vector.
const AnimatorState* Animator::currentState() const {
    return current_ >= 0 && current_ < static_cast<int>(states.size()) ? &states[current_] : nullptr;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    AnimatorStateInfo info;
    const AnimatorState* s = currentState();
    if (!s) return info;
    info.name = s->name;
    info.shortNameHash = Hash(s->name);
    info.length = s->clip.length;
    info.loop = s->clip.loop;
    info.speed = s->speed;
    // Time is not wrapped or clamped here: 5 s into a 2 s clip gives 2.5, looping or not. A clip
    // of length 0 counts as fully played, which also avoids dividing by zero.
    info.normalizedTime = s->clip.length > 0 ? time_ / s->clip.length : 1.0f;
    return info;
}

// Playing the state that is already current restarts it, exit and enter hooks included. The layer
// argument is ignored. Called from inside a hook during a switch, this only records the request;
// see Enter.
void Animator::Play(const std::string& stateName, int, float normalizedTime) {
    int idx = FindState(stateName);
    if (idx < 0) {
        Log::Warning("Animator.Play: state '" + stateName + "' could not be found on '" +
                     (gameObject() ? gameObject()->name() : std::string()) + "'");
        return;
    }
    if (compiled_.size() != states.size()) Compile();
    Enter(idx, normalizedTime);
}

// Returns false only when a hook destroyed this animator; an invalid index or a state without
// hooks counts as success.
bool Animator::CallHooks(int stateIndex, HookCall call, const AnimatorStateInfo& info) {
    if (stateIndex < 0 || stateIndex >= static_cast<int>(states.size())) return true;
    // A snapshot that also keeps each hook alive while it runs: a hook may
    // destroy this animator's object, and with it the state that holds it.
    std::vector<std::shared_ptr<StateMachineBehaviour>> hooks;
    for (const StateHook& h : states[static_cast<size_t>(stateIndex)].behaviours)
        if (h) hooks.push_back(h.shared());
    if (hooks.empty()) return true;
    Ref<Animator> self(this);
    for (auto& h : hooks) {
        PlayerLoop::Guard([&] {
            switch (call) {
                case HookCall::Enter:
                    h->OnStateEnter(this, info, 0);
                    break;
                case HookCall::Update:
                    h->OnStateUpdate(this, info, 0);
                    break;
                case HookCall::Exit:
                    h->OnStateExit(this, info, 0);
                    break;
            }
        });
        // The remaining hooks are skipped too, since they would be handed a pointer to a destroyed
        // animator.
        if (!self) return false;
    }
    return true;
}

// Switches state and then keeps switching while enter hooks ask for more. Say state 0 is current
// and 1 is requested: if 0's exit hook plays 2, state 1 is never entered. If 2's enter hook then
// plays 3, another round runs 2's exit hooks and enters 3. switching_ is what turns those nested
// calls into requests.
bool Animator::Enter(int index, float normalizedTime) {
    if (switching_) {
        // A hook asked for a state while a switch runs: the latest request is
        // applied once by that switch, never by recursing into it.
        next_ = index;
        nextTime_ = normalizedTime;
        return true;
    }
    Ref<Animator> self(this);
    switching_ = true;
    next_ = index;
    nextTime_ = normalizedTime;
    bool alive = true;
    for (int round = 0;; ++round) {
        // Two states whose enter hooks play each other would loop forever. At the limit the
        // pending request is dropped and the last state entered stays current.
        if (round == kMaxCallOutDepth) {
            Log::Error("Animator on '" + (gameObject() ? gameObject()->name() : std::string()) +
                       "': state hooks kept playing other states; stopped after " + std::to_string(round) +
                       " switches");
            break;
        }
        // Exit hooks run with the old state current and the new one pending.
        if (current_ >= 0 && !CallHooks(current_, HookCall::Exit, GetCurrentAnimatorStateInfo())) {
            alive = false;
            break;
        }
        // Read only after the exit hooks, which may have replaced the request. Clearing next_
        // before the enter hooks means that a value found there afterwards can only come from one
        // of them.
        int target = next_;
        float targetTime = nextTime_;
        next_ = -1;
        if (target < 0 || target >= static_cast<int>(states.size())) break;
        current_ = target;
        // The start is given as a fraction of the clip: 0.5 of a 4 s clip starts at 2 s.
        time_ = targetTime * states[static_cast<size_t>(target)].clip.length;
        // Posing before the enter hooks lets them see the transforms already in the new state's
        // pose.
        Apply();
        if (!CallHooks(current_, HookCall::Enter, GetCurrentAnimatorStateInfo())) {
            alive = false;
            break;
        }
        if (next_ < 0) break;  // no enter hook asked for another state
    }
    // The flags below are members, so they may be reset only while the animator still exists.
    if (!alive || !self) return false;
    switching_ = false;
    next_ = -1;
    return true;
}

void Animator::Update() { Advance(Time::deltaTime()); }

// The order matters: events belong to the stretch of time just played, so they fire before the
// pose is set and before the state can change.
void Animator::Advance(float seconds) {
    const AnimatorState* s = currentState();
    if (!s) return;
    Ref<Animator> self(this);
    float before = time_;
    time_ += seconds * speed * s->speed;
    // The old and new times bound the events to fire. With a negative speed the time falls, and
    // FireEvents then does nothing.
    FireEvents(before, time_);
    if (!self) return;  // an event receiver destroyed the object
    // An event receiver may have played another state, so the earlier pointer can be stale.
    s = currentState();
    if (!s) return;
    // A finished one-shot clip moves on to its `next` state at once. Enter poses that state
    // itself, so this frame runs no update hooks and tests no transitions. If `next` names no
    // state, the clip holds its last pose.
    if (!s->clip.loop && time_ >= s->clip.length && !s->next.empty()) {
        int next = FindState(s->next);
        if (next >= 0) {
            Enter(next, 0.0f);
            return;
        }
    }
    Apply();
    AnimatorStateInfo info = GetCurrentAnimatorStateInfo();
    if (!CallHooks(current_, HookCall::Update, info)) return;
    if (!isActiveAndEnabled()) return;  // a hook switched the animator or its object off
    // Transitions, in order; the first that holds wins.
    for (auto& t : transitions) {
        if (!t.from.empty() && t.from != info.name) continue;
        // A negative exitTime means no time limit. Otherwise it is in clip lengths: 0.75 of a 2 s
        // clip waits until 1.5 s, and on a looping clip 1.5 waits until halfway through the second
        // pass.
        if (t.exitTime >= 0 && info.normalizedTime < t.exitTime) continue;
        if (!ConditionHolds(t)) continue;
        int to = FindState(t.to);
        // Skipped before the trigger is consumed, so a transition into the current state or to an
        // unknown one leaves its trigger set for others.
        if (to < 0 || to == current_) continue;
        // Param ignores the type passed to it, so the loop checks the declaration: a Bool stays
        // set, a Trigger is cleared. This comes before Enter, so hooks of the new state already
        // see it cleared.
        if (auto* p = Param(t.parameter, AnimatorParameterType::Trigger); p && t.mode == ConditionMode::If) {
            // Triggers are used up by the transition they fire.
            for (auto& def : parameters)
                if (def.name == t.parameter && def.type == AnimatorParameterType::Trigger) p->b = false;
        }
        Enter(to, 0.0f);
        break;
    }
}

// Writes the current state's curves to their transforms. It changes no playback state, so it can
// run at any time; without a current state, an object or compiled curves it does nothing.
void Animator::Apply() {
    const AnimatorState* s = currentState();
    if (!s || !gameObject() || current_ >= static_cast<int>(compiled_.size())) return;
    float len = s->clip.length;
    float t = time_;
    // At 5 s in a 2 s clip, a looping clip is sampled at 1 s and a one-shot clip is held at 2 s.
    if (len > 0) t = s->clip.loop ? std::fmod(time_, len) : std::min(time_, len);
    for (size_t i = 0; i < s->clip.curves.size(); ++i) {
        const TransformCurve& c = s->clip.curves[i];
        Transform* target = c.path.empty() ? transform() : transform()->Find(c.path);
        // A path that finds no transform is skipped quietly. The length check keeps the substr
        // below from underflowing.
        if (!target || c.property.size() < 3) continue;
        // Relies on clip.curves having the same entries in the same order as when Compile ran.
        float v = compiled_[current_][i].Evaluate(t);
        char axis = c.property.back();
        // "localPosition.x" splits into axis 'x' and "localPosition" by cutting the last two
        // characters. Each curve drives one axis, so the vector is read, changed in that axis and
        // written back, leaving the other two alone.
        std::string prop = c.property.substr(0, c.property.size() - 2);
        if (prop == "localPosition") {
            Vector3 p = target->localPosition();
            SetComponent(p, axis, v);
            target->set_localPosition(p);
        } else if (prop == "localEulerAngles") {
            Vector3 e = target->localEulerAngles();
            SetComponent(e, axis, v);
            target->set_localEulerAngles(e);
        } else if (prop == "localScale") {
            Vector3 sc = target->localScale();
            SetComponent(sc, axis, v);
            target->set_localScale(sc);
        }
    }
}

// Collects the due events first and calls them afterwards, because a receiver may switch state or
// destroy the object while the clip's event list would still be being walked.
void Animator::FireEvents(float fromTime, float toTime) {
    const AnimatorState* s = currentState();
    if (!s || s->clip.events.empty() || toTime <= fromTime) return;
    float len = s->clip.length;
    std::vector<std::pair<std::string, std::string>> due;
    for (const ClipEvent& e : s->clip.events) {
        if (len <= 0 || !s->clip.loop) {
            if (e.time > fromTime && e.time <= toTime) due.emplace_back(e.functionName, e.stringParameter);
            // The range excludes its start, so an event at time 0 would be missed on a clip's
            // first step; this line adds it.
            if (fromTime == 0.0f && e.time == 0.0f) due.emplace_back(e.functionName, e.stringParameter);
            continue;
        }
        // Looping: every pass over the event's time in (fromTime, toTime].
        double first = std::floor(fromTime / len) * len + e.time;
        for (double at = first; at <= toTime; at += len)
            if (at > fromTime) due.emplace_back(e.functionName, e.stringParameter);
    }
    Ref<Animator> self(this);
    for (auto& [fn, arg] : due) {
        if (!self) return;
        bool called = false;
        // Gathered anew for each event, since an earlier one may have added or removed components.
        // The Refs show which receivers are gone by the time their turn comes.
        std::vector<Ref<Behaviour>> receivers;
        for (Behaviour* b : gameObject()->GetComponents<Behaviour>()) receivers.emplace_back(b);
        for (const Ref<Behaviour>& r : receivers) {
            if (!self) return;
            if (!r) continue;  // removed by an earlier receiver
            Behaviour* b = r.get();
            rttr::type t = rttr::type::get(*b);
            rttr::method m = t.get_method(fn);
            if (!m.is_valid()) continue;
            called = true;
            // A fresh copy per receiver, so a method that alters its argument does not change what
            // the next one gets.
            std::string argCopy = arg;
            PlayerLoop::Guard([&] {
                // A method with exactly one parameter gets the event's string; any other is
                // invoked without arguments.
                if (m.get_parameter_infos().size() == 1) {
                    m.invoke(rttr::instance(b), argCopy);
                } else {
                    m.invoke(rttr::instance(b));
                }
            });
        }
        if (!self) return;
        if (!called)
            Log::Error("'" + gameObject()->name() + "' AnimationEvent '" + fn + "' has no receiver!");
    }
}

// Without a parameter a transition depends on exit time alone, which Advance has already tested;
// with neither, it never fires. A parameter that has no value fails the condition, whatever the
// mode.
bool Animator::ConditionHolds(const AnimatorTransition& t) const {
    if (t.parameter.empty()) return t.exitTime >= 0;
    const Value* v = Param(t.parameter);
    if (!v) return false;
    AnimatorParameterType type = AnimatorParameterType::Float;
    for (auto& p : parameters)
        if (p.name == t.parameter) type = p.type;
    // Ints are compared as floats against the threshold. Equals and NotEqual compare exactly, so
    // they suit whole numbers better than computed fractions.
    float x = type == AnimatorParameterType::Int ? static_cast<float>(v->i) : v->f;
    switch (t.mode) {
        case ConditionMode::If:
            return v->b;
        case ConditionMode::IfNot:
            return !v->b;
        case ConditionMode::Greater:
            return x > t.threshold;
        case ConditionMode::Less:
            return x < t.threshold;
        case ConditionMode::Equals:
            return x == t.threshold;
        case ConditionMode::NotEqual:
            return x != t.threshold;
    }
    return false;
}

// Used by the setters. A declared parameter without a stored value, as before the first OnEnable,
// gets a zeroed entry rather than its defaults. An undeclared name gives a warning and null, and
// the setter then does nothing.
Animator::Value* Animator::Param(const std::string& name, AnimatorParameterType) {
    auto it = values_.find(name);
    if (it != values_.end()) return &it->second;
    for (auto& p : parameters)
        if (p.name == name) return &values_[name];
    Log::Warning("Parameter '" + name + "' does not exist.");
    return nullptr;
}

// Used by the getters and conditions: it adds nothing and logs nothing, so an unknown name reads
// as 0 or false.
const Animator::Value* Animator::Param(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? nullptr : &it->second;
}

void Animator::SetFloat(const std::string& n, float v) {
    if (auto* p = Param(n, AnimatorParameterType::Float)) p->f = v;
}
float Animator::GetFloat(const std::string& n) const {
    auto* p = Param(n);
    return p ? p->f : 0.0f;
}
void Animator::SetInteger(const std::string& n, int v) {
    if (auto* p = Param(n, AnimatorParameterType::Int)) p->i = v;
}
int Animator::GetInteger(const std::string& n) const {
    auto* p = Param(n);
    return p ? p->i : 0;
}
void Animator::SetBool(const std::string& n, bool v) {
    if (auto* p = Param(n, AnimatorParameterType::Bool)) p->b = v;
}
bool Animator::GetBool(const std::string& n) const {
    auto* p = Param(n);
    return p && p->b;
}
// A trigger is stored as a bool that stays set until an If transition uses it up or ResetTrigger
// clears it.
void Animator::SetTrigger(const std::string& n) { SetBool(n, true); }
void Animator::ResetTrigger(const std::string& n) { SetBool(n, false); }

// The state owns the hook and the returned pointer is borrowed. Adding a hook to the state already
// playing does not call its OnStateEnter; it joins in from the next update or exit.
StateMachineBehaviour* Animator::AddStateBehaviour(const std::string& stateName, StateHook hook) {
    int idx = FindState(stateName);
    if (idx < 0) {
        Log::Error("Animator.AddStateBehaviour: no state named '" + stateName + "' on '" +
                   (gameObject() ? gameObject()->name() : std::string()) + "'");
        return nullptr;
    }
    // Taken before the move empties `hook`. The object itself stays where it is, so the pointer
    // remains good when the list grows.
    StateMachineBehaviour* raw = hook.get();
    states[static_cast<size_t>(idx)].behaviours.push_back(std::move(hook));
    return raw;
}

// The pointers are borrowed from the state, and empty hooks are left out. An unknown state gives
// an empty list, without an error.
std::vector<StateMachineBehaviour*> Animator::GetBehaviours(const std::string& stateName) const {
    std::vector<StateMachineBehaviour*> out;
    int idx = FindState(stateName);
    if (idx >= 0)
        for (auto& h : states[static_cast<size_t>(idx)].behaviours)
            if (h) out.push_back(h.get());
    return out;
}

}  // namespace engine

// These strings are the names reflection finds types and fields by, so they must stay stable even
// when a C++ member is renamed; note that ConditionMode is registered as AnimatorConditionMode.
// Only designer values are listed: the current state, its time and the live parameter values are
// not.
RTTR_REGISTRATION {
    using namespace engine;
    using namespace engine::reflect;
    rttr::registration::enumeration<AnimatorParameterType>("AnimatorParameterType")(
        rttr::value("Float", AnimatorParameterType::Float), rttr::value("Int", AnimatorParameterType::Int),
        rttr::value("Bool", AnimatorParameterType::Bool),
        rttr::value("Trigger", AnimatorParameterType::Trigger));
    rttr::registration::enumeration<ConditionMode>("AnimatorConditionMode")(
        rttr::value("If", ConditionMode::If), rttr::value("IfNot", ConditionMode::IfNot),
        rttr::value("Greater", ConditionMode::Greater), rttr::value("Less", ConditionMode::Less),
        rttr::value("Equals", ConditionMode::Equals), rttr::value("NotEqual", ConditionMode::NotEqual));
    Class<TransformCurve>("TransformCurve")
        .Constructible()
        .Field("path", &TransformCurve::path)
        .Field("property", &TransformCurve::property)
        .Field("keys", &TransformCurve::keys);
    Class<ClipEvent>("ClipEvent")
        .Constructible()
        .Field("time", &ClipEvent::time)
        .Field("functionName", &ClipEvent::functionName)
        .Field("stringParameter", &ClipEvent::stringParameter);
    Class<AnimationClip>("AnimationClip")
        .Constructible()
        .Field("name", &AnimationClip::name)
        .Field("length", &AnimationClip::length)
        .Field("loop", &AnimationClip::loop)
        .Field("curves", &AnimationClip::curves)
        .Field("events", &AnimationClip::events);
    Class<AnimatorState>("AnimatorState")
        .Constructible()
        .Field("name", &AnimatorState::name)
        .Field("clip", &AnimatorState::clip)
        .Field("speed", &AnimatorState::speed)
        .Field("next", &AnimatorState::next)
        .Field("behaviours", &AnimatorState::behaviours);
    Class<AnimatorParameter>("AnimatorParameter")
        .Constructible()
        .Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("defaultFloat", &AnimatorParameter::defaultFloat)
        .Field("defaultInt", &AnimatorParameter::defaultInt)
        .Field("defaultBool", &AnimatorParameter::defaultBool);
    Class<AnimatorTransition>("AnimatorTransition")
        .Constructible()
        .Field("from", &AnimatorTransition::from)
        .Field("to", &AnimatorTransition::to)
        .Field("parameter", &AnimatorTransition::parameter)
        .Field("mode", &AnimatorTransition::mode)
        .Field("threshold", &AnimatorTransition::threshold)
        .Field("exitTime", &AnimatorTransition::exitTime);
    Class<Animator>("Animator")
        .Constructible()
        .Field("states", &Animator::states)
        .Field("parameters", &Animator::parameters)
        .Field("transitions", &Animator::transitions)
        .Field("defaultState", &Animator::defaultState)
        .Field("speed", &Animator::speed);
}
