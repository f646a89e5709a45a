/*
 * Joins two independent inputs: animator events switch the laser's object on or off, and each
 * physics step casts rays along the points of the line while that object is active. The active
 * state of the laser is the only switch, so there is no separate flag to keep in step. lastHit_
 * remembers, per tank instance, when the beam last hurt it.
 */
#include "Game/Fortress/LaserGate.h"

#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Reflect/Register.h"
#include "Game/BaseTank.h"
#include "TessorCode/Effect/EffectMa.h"
#include "TessorCodeTool/Behaviours/Shooting/IAttackItem.h"
#include "TessorCodeTool/Behaviours/Shooting/ReflectShoot.h"

using namespace engine;

void LaserGate::Awake() {
    if (laser.IsNull() || line.IsNull())
        Log::Error("LaserGate on '" + gameObject()->name() + "': " + (laser.IsNull() ? "laser" : "line") +
                   " not set, the gate hurts nobody");
}

bool LaserGate::isOn() const {
    Tessor::ReflectShoot* l = laser.TryGet();
    // Uses activeInHierarchy, so a laser under an inactive parent counts as off even when its own
    // flag is set.
    return l && l->gameObject()->activeInHierarchy();
}

void LaserGate::OnAnimaStateEvent(const std::string& args) {
    Tessor::ReflectShoot* l = laser.TryGet();
    if (!l || (args != onArg && args != offArg)) return;
    const bool on = args == onArg;
    // A repeated event for the current state stops here, so it neither plays the effect nor raises
    // switchedOn.
    if (on == l->gameObject()->activeSelf()) return;
    l->gameObject()->SetActive(on);
    if (on) ++switchedOn;
    if (!switchEffect.empty()) Tessor::EffectMa::SpawnEffect(switchEffect, l->transform()->position());
}

void LaserGate::FixedUpdate() {
    LineRenderer* lr = line.TryGet();
    if (!lr || !isOn()) return;
    const std::vector<Vector3> pts = lr->GetPositions();
    const double now = Time::timeAsDouble();
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vector3 d = pts[i + 1] - pts[i];
        const float len = d.magnitude();
        if (len < 1e-4f) continue;
        RaycastHit hit;
        // The line's points are used as world positions, one ray per segment, so n points give n -
        // 1 rays and fewer than two give none. The extra 0.05 lets a ray meet a surface lying
        // exactly at the segment's end.
        if (!Physics::Raycast(pts[i], d / len, hit, len + 0.05f, Physics::AllLayers,
                              QueryTriggerInteraction::Ignore))
            continue;
        auto* tank = hit.collider ? hit.collider->GetComponentInParent<BaseTank>() : nullptr;
        if (!tank || tank->isDead) continue;
        const int id = tank->GetInstanceID();
        auto it = lastHit_.find(id);
        // A tank still within its hitPeriod is passed over rather than ending the loop, so a later
        // segment can still hit another tank in this step.
        if (it != lastHit_.end() && now - it->second < hitPeriod) continue;
        lastHit_[id] = now;
        if (auto* item = tank->GetComponent<Tessor::IAttackItem>()) item->OnAttackSelf("1");
        return;  // the receiver may have changed the scene: one hit per step
    }
}

RTTR_REGISTRATION {
    engine::reflect::Class<LaserGate>("LaserGate")
        .Constructible()
        .Field("laser", &LaserGate::laser)
        .Field("line", &LaserGate::line)
        .Field("onArg", &LaserGate::onArg)
        .Field("offArg", &LaserGate::offArg)
        .Field("hitPeriod", &LaserGate::hitPeriod)
        .Field("switchEffect", &LaserGate::switchEffect);
}
