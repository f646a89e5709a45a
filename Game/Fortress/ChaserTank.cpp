/*
 * Steers a tank by writing its transform directly, one step per Update. Start settles the target
 * and silences the probe; Update then passes a delay, a one-time release and a timed replan before
 * it moves along corners_, with next_ as the corner being driven to. Collisions are handled apart
 * from the driving and share only the clock with it. A failed plan leaves the previous corners in
 * use.
 */
#include "Game/Fortress/ChaserTank.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Collision.h"
#include "Engine/Reflect/Register.h"
#include "Game/BaseTank.h"
#include "TessorCode/Physics/NavPathControl.h"
#include "TessorCodeTool/Behaviours/PhysicsDraw.h"
#include "TessorCodeTool/Behaviours/Shooting/IAttackItem.h"

using namespace engine;

void ChaserTank::Start() {
    // The probe sweeps only once the chase is on.
    if (auto* p = probe.TryGet()) p->set_enabled(false);
    if (!target.IsNull()) return;
    if (SceneObject* player = SceneObject::FindWithTag("Player")) target = player->transform();
    if (target.IsNull())
        Log::Error("ChaserTank on '" + gameObject()->name() + "': no target and no object tagged Player");
}

void ChaserTank::Update() {
    const double now = Time::timeAsDouble();
    Transform* goal = target.TryGet();
    if (!goal || now < startDelay) return;
    Transform* self = transform();
    const Vector3 pos = self->position();
    if (!released_) {
        // A positive dot product means the target is in front: facing +z, a target 5 behind gives
        // -5 and the tank waits. released_ latches, so a target that later falls behind does not
        // stop the chase.
        if (waitUntilPassed && Vector3::Dot(goal->position() - pos, self->forward()) <= 0.0f) return;
        released_ = true;
        if (auto* p = probe.TryGet()) p->set_enabled(true);
    }
    if (now >= nextPlan_) {
        // Set before planning, so a missing mesh or an empty path is also retried only after
        // replanPeriod, not every frame.
        nextPlan_ = now + replanPeriod;
        if (!NavMesh::HasMesh()) {
            if (!warned_)
                Log::Error("ChaserTank on '" + gameObject()->name() + "': no navigation mesh to drive on");
            warned_ = true;
        } else {
            std::vector<Vector3> path = Tessor::NavPathControl::FindPath(pos, goal->position(), radius);
            if (!path.empty()) {
                corners_ = std::move(path);
                // The path was asked for from pos, so its first corner is where the tank already
                // stands and driving begins at the second. A single corner is kept as the goal.
                next_ = corners_.size() > 1 ? 1 : 0;
                ++plans;
            }
        }
    }
    while (next_ < corners_.size()) {
        Vector3 to = corners_[next_] - pos;
        to.y = 0;
        // Corners within 0.2 units (0.04 squared), height ignored, count as reached; several can
        // be passed in one frame.
        if (to.sqrMagnitude() > 0.04f) break;
        ++next_;
    }
    if (next_ >= corners_.size()) return;
    Vector3 to = corners_[next_] - pos;
    to.y = 0;
    const float dist = to.magnitude();
    if (dist < 1e-4f) return;
    float v = speed;
    if (auto* p = probe.TryGet()) {
        SceneObject* seen = p->currentHitObject.TryGet();
        if (seen && seen->GetComponentInParent<BaseTank>()) v *= rush;
    }
    const float dt = Time::deltaTime();
    const Quaternion facing = Quaternion::LookRotation(to / dist);
    self->set_rotation(Quaternion::RotateTowards(self->rotation(), facing, turnSpeed * dt));
    // The step is capped at dist so the tank cannot overshoot its corner. With speed 6, rush 1.5
    // and dt 0.02 it moves at most 0.18. Height stays as it was, since to has no y part.
    self->set_position(pos + to / dist * std::min(dist, v * dt));
}

void ChaserTank::OnCollisionEnter(const Collision& collision) {
    auto* tank = collision.collider ? collision.collider->GetComponentInParent<BaseTank>() : nullptr;
    if (!tank || tank->isDead) return;
    const double now = Time::timeAsDouble();
    // One timer serves all tanks: after ramming one, another hit within ramPeriod is ignored too.
    if (now - lastRam_ < ramPeriod) return;
    lastRam_ = now;
    ++rams;
    if (auto* item = tank->GetComponent<Tessor::IAttackItem>()) item->OnAttackSelf("1");
}

RTTR_REGISTRATION {
    engine::reflect::Class<ChaserTank>("ChaserTank")
        .Constructible()
        .Field("target", &ChaserTank::target)
        .Field("probe", &ChaserTank::probe)
        .Field("speed", &ChaserTank::speed)
        .Field("turnSpeed", &ChaserTank::turnSpeed)
        .Field("rush", &ChaserTank::rush)
        .Field("startDelay", &ChaserTank::startDelay)
        .Field("waitUntilPassed", &ChaserTank::waitUntilPassed)
        .Field("replanPeriod", &ChaserTank::replanPeriod)
        .Field("radius", &ChaserTank::radius)
        .Field("ramPeriod", &ChaserTank::ramPeriod);
}
