/*
 * Keeps a behaviour in step with the frame loop, the routine scheduler and the pointer listeners,
 * and runs its delayed invocations. Named invocations share one table of records: scheduling adds
 * a record, cancelling marks it, and the timer callback checks the mark before it calls the method
 * through reflection. Invocations of a callable go to the frame loop without a record. Retirement
 * cancels the records and takes the behaviour out of the other systems, because the table is keyed
 * by its bare address.
 */
#include "Engine/Core/Behaviour.h"

#include <rttr/type>

#include "Engine/Core/Log.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/PointerListeners.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/SceneObject.h"

namespace engine {

// The qualified call runs this class's cleanup even if OnRetire was not called before destruction.
// When it was, CancelInvoke simply finds no entry the second time.
Behaviour::~Behaviour() { Behaviour::OnRetire(); }

void Behaviour::OnRetire() {
    CancelInvoke();
    RoutineScheduler::StopAllOf(this);
    PlayerLoop::Forget(this);
    PointerListeners::Forget(this);
}

// The flag is stored even when the loop is not told: on an inactive object, or before the
// behaviour has awoken, only the value changes. Setting the value it already has returns early, so
// the loop gets no repeated notice.
void Behaviour::set_enabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    SceneObject* go = gameObject();
    if (!go || !go->activeInHierarchy() || !awoken_) return;
    if (e) {
        PlayerLoop::BehaviourEnabled(this);
    } else {
        PlayerLoop::BehaviourDisabled(this);
    }
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

// The empty defaults mark the moment quiet on this behaviour: activation
// skips it from then on.
void Behaviour::OnEnable() { quiet_ |= kQuietEnable; }
void Behaviour::OnDisable() { quiet_ |= kQuietDisable; }

// The frame loop lists every enabled behaviour for these callbacks; the first
// call of an empty one takes the behaviour (and its type) off that list.
void Behaviour::FixedUpdate() { PlayerLoop::CallbackNotOverridden(this, 0); }
void Behaviour::Update() { PlayerLoop::CallbackNotOverridden(this, 1); }
void Behaviour::LateUpdate() { PlayerLoop::CallbackNotOverridden(this, 2); }
void Behaviour::OnGUI() { PlayerLoop::CallbackNotOverridden(this, 3); }

void Behaviour::OnMouseEnter() {}
void Behaviour::OnMouseOver() {}
void Behaviour::OnMouseExit() {}
void Behaviour::OnMouseDown() {}
void Behaviour::OnMouseDrag() {}
void Behaviour::OnMouseUp() {}
void Behaviour::OnMouseUpAsButton() {}

// Only the object's active state is tested, not the enabled flag, so a disabled behaviour on an
// active object can still start a routine. A refused start logs an error and returns an empty
// handle.
RoutineHandle Behaviour::StartRoutine(Routine routine) {
    SceneObject* go = gameObject();
    if (!go || !go->activeInHierarchy()) {
        Log::Error("Routine not started: the object '" + (go ? go->name() : name()) + "' is inactive");
        return {};
    }
    return RoutineScheduler::Start(std::move(routine), this);
}

void Behaviour::StopRoutine(const RoutineHandle& handle) { RoutineScheduler::Stop(handle); }

void Behaviour::StopAllRoutines() { RoutineScheduler::StopAllOf(this); }

namespace {

// Shared by the pending table and the queued timer callback, so a cancel made through the table is
// seen by a callback already waiting in the loop.
struct InvokeRecord {
    std::string method;
    bool cancelled = false;
};

// Invocations pending per behaviour, so CancelInvoke and IsInvoking can find them.
std::unordered_map<const Behaviour*, std::vector<std::shared_ptr<InvokeRecord>>>& Pending() {
    static std::unordered_map<const Behaviour*, std::vector<std::shared_ptr<InvokeRecord>>> m;
    return m;
}

// Drops cancelled records, and the behaviour's whole entry once none remain, so the table holds no
// empty lists.
void Prune(const Behaviour* b) {
    auto it = Pending().find(b);
    if (it == Pending().end()) return;
    auto& v = it->second;
    v.erase(std::remove_if(v.begin(), v.end(), [](auto& r) { return r->cancelled; }), v.end());
    if (v.empty()) Pending().erase(it);
}

void CallByName(Behaviour* b, const std::string& method) {
    rttr::type t = rttr::type::get(*b);
    rttr::method m = t.get_method(method);
    // Only a registered method without parameters can be called; anything else logs an error and
    // does nothing.
    if (!m.is_valid() || m.get_parameter_infos().size() != 0) {
        Log::Error("Trying to Invoke method: " + std::string(t.get_name()) + "." + method +
                   " couldn't be called.");
        return;
    }
    m.invoke(rttr::instance(b));
}

void ScheduleInvoke(Behaviour* b, std::shared_ptr<InvokeRecord> rec, float delay, float repeat) {
    Ref<Behaviour> ref(b);
    PlayerLoop::Schedule(
        delay,
        [ref, rec, repeat] {
            Behaviour* self = ref.TryGet();
            if (!self || rec->cancelled) return;
            if (repeat > 0.0f) {
                // The next round is queued before the method runs, so a method that calls
                // CancelInvoke marks the shared record and the queued round then does nothing.
                ScheduleInvoke(self, rec, repeat, repeat);
            } else {
                // A single invocation is retired before its method runs: IsInvoking no longer
                // counts it inside the call, and the method may Invoke itself again.
                rec->cancelled = true;
                Prune(self);
            }
            CallByName(self, rec->method);
        },
        b, "Behaviour.Invoke");
}

}  // namespace

void Behaviour::Invoke(const std::string& methodName, float delay) {
    auto rec = std::make_shared<InvokeRecord>();
    rec->method = methodName;
    Pending()[this].push_back(rec);
    ScheduleInvoke(this, rec, delay, 0.0f);
}

void Behaviour::InvokeRepeating(const std::string& methodName, float delay, float repeatRate) {
    auto rec = std::make_shared<InvokeRecord>();
    rec->method = methodName;
    Pending()[this].push_back(rec);
    // A zero or negative rate becomes 0, which makes this a single invocation.
    ScheduleInvoke(this, rec, delay, repeatRate > 0.0f ? repeatRate : 0.0f);
}

void Behaviour::CancelInvoke() {
    auto it = Pending().find(this);
    if (it == Pending().end()) return;
    // The marks must come before the erase: queued callbacks hold their own reference to the
    // record and stop only on the flag.
    for (auto& r : it->second) r->cancelled = true;
    Pending().erase(it);
}

void Behaviour::CancelInvoke(const std::string& methodName) {
    auto it = Pending().find(this);
    if (it == Pending().end()) return;
    for (auto& r : it->second)
        if (r->method == methodName) r->cancelled = true;
    Prune(this);
}

bool Behaviour::IsInvoking(const std::string& methodName) const {
    auto it = Pending().find(this);
    if (it == Pending().end()) return false;
    for (auto& r : it->second)
        if (!r->cancelled && r->method == methodName) return true;
    return false;
}

// No record is made here, so CancelInvoke and IsInvoking do not see this call by way of the
// pending table.
void Behaviour::Invoke(std::function<void()> fn, float delay) {
    Ref<Behaviour> ref(this);
    PlayerLoop::Schedule(
        delay,
        [ref, fn = std::move(fn)] {
            if (ref) fn();
        },
        this, "Behaviour.Invoke");
}

}  // namespace engine
