/*
 * Runs as a loop between sight and gun. The sight's callback reports a living tank to OnSeen,
 * which stores it with the time; Update reads both to decide whether the tower is tracking, hands
 * control to either the sweep or the aim, and calls Fire when the cooldown and the angle allow.
 * Fire launches an arc or a straight shell, and only the arc reports back, through OnShellHit.
 * Callbacks hold Refs, since the tower or a shell may be gone when they run.
 */
#include "Game/Fortress/WatchTower.h"

#include <cmath>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Serialize/Instantiate.h"
#include "Game/BaseTank.h"
#include "TessorCode/Effect/EffectMa.h"
#include "TessorCodeTool/Behaviours/Shooting/IAttackItem.h"
#include "TessorCodeTool/Behaviours/Shooting/OUBullet.h"
#include "TessorCodeTool/Behaviours/Shooting/OUBulletGravity.h"
#include "TessorCodeTool/Behaviours/Shooting/OUClampAngle.h"
#include "TessorCodeTool/Behaviours/Shooting/TurretClampAngle.h"
#include "TessorCodeTool/Behaviours/Sight/FieldOfView.h"

using namespace engine;

void WatchTower::Awake() {
    std::vector<std::string> missing;
    if (sight.IsNull()) missing.push_back("sight");
    if (aim.IsNull()) missing.push_back("aim");
    if (muzzle.IsNull()) missing.push_back("muzzle");
    if (shell.IsNull()) missing.push_back("shell");
    if (!missing.empty()) {
        std::string list;
        for (const auto& m : missing) list += (list.empty() ? "" : ", ") + m;
        Log::Error("WatchTower on '" + gameObject()->name() + "': " + list +
                   " not set, the tower does not fire");
    }
    // sweep is not among the required references: without it the tower still aims and fires.
    ready_ = missing.empty();
    if (auto* a = aim.TryGet()) a->set_enabled(false);
    if (auto* s = sweep.TryGet()) s->isState = true;
    if (auto* fov = sight.TryGet()) {
        Ref<WatchTower> self(this);
        fov->onCatch = [self](const std::vector<Ref<Transform>>& seen) {
            WatchTower* tower = self.TryGet();
            if (!tower) return;
            for (const Ref<Transform>& t : seen) {
                Transform* tr = t.TryGet();
                BaseTank* tank = tr ? tr->GetComponentInParent<BaseTank>() : nullptr;
                // The sight may report a child part, so the tank is looked up through the parents.
                // Only the first living tank in the list is passed on.
                if (tank && !tank->isDead) {
                    tower->OnSeen(tank->transform());
                    return;
                }
            }
        };
    }
}

void WatchTower::Start() {
    if (auto* fov = sight.TryGet()) {
        // Launch is called just this once, so the clock has to loop for the search to repeat.
        fov->ft.isLoop = true;
        fov->ft.Launch();
    }
}

void WatchTower::OnSeen(Transform* tank) {
    // Keep the tank already followed while it stays in sight.
    if (target_.TryGet() != tank && !target_.IsNull() && Time::timeAsDouble() - lastSeen_ < loseAfter) {
        Transform* cur = target_.TryGet();
        auto* curTank = cur ? cur->GetComponent<BaseTank>() : nullptr;
        // Returns without renewing lastSeen_. With loseAfter 1 and tank A last seen at 10.0, a
        // report of B at 10.6 is ignored, while one at 11.0 makes B the target. A dead tank is
        // replaced at once.
        if (curTank && !curTank->isDead) return;
    }
    target_ = tank;
    lastSeen_ = Time::timeAsDouble();
}

void WatchTower::Update() {
    const double now = Time::timeAsDouble();
    Transform* target = target_.TryGet();
    auto* tank = target ? target->GetComponent<BaseTank>() : nullptr;
    const bool tracking = tank && !tank->isDead && now - lastSeen_ < loseAfter;
    // The sweep and the aim get opposite states each frame, so they do not both turn the tower.
    if (auto* s = sweep.TryGet()) s->isState = !tracking;
    Tessor::TurretClampAngle* a = aim.TryGet();
    if (a) {
        a->target = tracking ? target : nullptr;
        a->set_enabled(tracking);
    }
    if (!tracking || !ready_ || now < nextShot_) return;
    Transform* m = muzzle.TryGet();
    if (!m) return;
    Vector3 to = Lead(target, m->position()) - m->position();
    Vector3 fwd = m->forward();
    to.y = 0;
    fwd.y = 0;
    if (to.sqrMagnitude() < 1e-6f || fwd.sqrMagnitude() < 1e-6f) return;
    // Only the horizontal angle counts. The aim follows the tank itself while this angle is taken
    // to the lead point, so the tolerance must cover the lead: a tank crossing at 6 against
    // shellSpeed 30 needs about 11 degrees.
    if (Vector3::Angle(fwd, to) > aimTolerance) return;
    // Spent only once a shot is due, so a tower waiting for its aim fires as soon as the angle
    // fits.
    nextShot_ = now + firePeriod;
    Fire(target);
}

Vector3 WatchTower::Lead(Transform* target, const Vector3& from) const {
    Vector3 p = target->position();
    auto* rb = target->GetComponent<Rigidbody>();
    if (!rb || !(shellSpeed > 0.0f)) return p;
    // A single estimate from the present distance: at 30 units and shellSpeed 30 the flight takes
    // 1 second, so a tank driving at 6 is led by 6 units. A zero or negative shellSpeed gives the
    // present position.
    const float t = Vector3::Distance(from, p) / shellSpeed;
    Vector3 v = rb->velocity();
    v.y = 0;
    return p + v * t;
}

void WatchTower::Fire(Transform* target) {
    SceneObject* tmpl = shell.TryGet();
    Transform* m = muzzle.TryGet();
    // Fire can also be called by name through its registration, so it checks its references again
    // and does not depend on Update or ready_.
    if (!tmpl || !m || !target) return;
    const Vector3 from = m->position();
    Vector3 at = Lead(target, from) + Vector3(0, 0.4f, 0);
    Vector3 dir = at - from;
    if (dir.sqrMagnitude() < 1e-6f) return;
    SceneObject* copy = Instantiate(tmpl, from, Quaternion::LookRotation(dir.normalized()));
    if (!copy) return;
    // Activated before the flight values are written, so code run by the activation cannot
    // overwrite them.
    copy->SetActive(true);
    ++shots;
    if (auto* arc = copy->GetComponent<Tessor::OUBulletGravity>()) {
        // An arc that reaches `at` after the straight-line flight time.
        const float t = std::max(0.3f, dir.magnitude() / std::max(shellSpeed, 1.0f));
        arc->initialPosition = from;
        // The upward term makes up for the fall during t. For dir 15 long at shellSpeed 30, t is
        // 0.5, and a gravity of 10 adds 2.5 upward. Very near targets use the 0.3 minimum, so the
        // shell flies slower than shellSpeed.
        arc->initialVelocity = dir / t + Vector3(0, 0.5f * arc->gravity * t, 0);
        arc->time = 0.0;
        Ref<WatchTower> self(this);
        Ref<SceneObject> shellRef(copy);
        arc->AddOnHit([self, shellRef](const RaycastHit& hit) {
            if (WatchTower* tower = self.TryGet()) tower->OnShellHit(shellRef.TryGet(), hit);
        });
        return;
    }
    if (auto* b = copy->GetComponent<Tessor::OUBullet>()) {
        b->direction = dir.normalized();
        b->speed = shellSpeed;
        b->isMovement = true;
        return;
    }
    Log::Error("WatchTower on '" + gameObject()->name() +
               "': the shell has neither OUBullet nor OUBulletGravity");
    // Stops Update from firing again, so a wrong template is reported once instead of every
    // firePeriod.
    ready_ = false;
    Object::DestroyImmediate(copy);
}

void WatchTower::OnShellHit(SceneObject* s, const RaycastHit& hit) {
    if (!s || !s->activeSelf()) return;
    // Deactivating first marks the shell as spent: a further hit reported before it is destroyed
    // returns at the check above and does no second damage.
    s->SetActive(false);
    if (hit.collider) {
        if (auto* item = hit.collider->GetComponentInParent<Tessor::IAttackItem>()) item->OnAttackSelf("1");
    }
    if (!hitEffect.empty()) Tessor::EffectMa::SpawnEffect(hitEffect, hit.point);
    Object::Destroy(s);
}

RTTR_REGISTRATION {
    engine::reflect::Class<WatchTower>("WatchTower")
        .Constructible()
        .Field("sight", &WatchTower::sight)
        .Field("aim", &WatchTower::aim)
        .Field("sweep", &WatchTower::sweep)
        .Field("muzzle", &WatchTower::muzzle)
        .Field("shell", &WatchTower::shell)
        .Field("shellSpeed", &WatchTower::shellSpeed)
        .Field("firePeriod", &WatchTower::firePeriod)
        .Field("aimTolerance", &WatchTower::aimTolerance)
        .Field("loseAfter", &WatchTower::loseAfter)
        .Field("hitEffect", &WatchTower::hitEffect)
        .Method("Fire", &WatchTower::Fire);
}
