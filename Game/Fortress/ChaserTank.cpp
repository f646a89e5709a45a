/*
 * Drives the chaser frame by frame. Update passes a chain of gates (start delay, release, rider,
 * crate hold) before it replans or moves, and the corners it plans are kept, so between plans it
 * follows the last path while its goal moves on. OnCollisionEnter records who was rammed and when,
 * and ChooseTank reads that at the next plan. Start has to gather the tanks first: the release,
 * the rider test and the choice by distance look only at that list.
 */
#include "Game/Fortress/ChaserTank.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Collision.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Reflect/Register.h"
#include "Game/BaseTank.h"
#include "TessorCode/Physics/NavPathControl.h"
#include "TessorCodeTool/Behaviours/Breakables/BrokenConstruction.h"
#include "TessorCodeTool/Behaviours/PhysicsDraw.h"
#include "TessorCodeTool/Behaviours/Shooting/IAttackItem.h"

using namespace engine;

namespace {
// Height is dropped, so a tank on a ramp counts by its place on the ground: (0, 0, 0) and (3, 5,
// 4) are 5 apart.
float ChaserGroundDistance(const Vector3& a, const Vector3& b) {
    Vector3 d = a - b;
    d.y = 0.0f;
    return d.magnitude();
}
}  // namespace

void ChaserTank::Start() {
    // The probe sweeps only once the chase is on.
    if (auto* p = probe.TryGet()) p->set_enabled(false);
    // Gathered once: a tank that appears later is not picked by distance or noticed as a rider,
    // though OnCollisionEnter still hits it.
    for (BaseTank* t : SceneObject::FindObjectsOfType<BaseTank>()) tanks_.emplace_back(t);
    if (tanks_.empty() && target.IsNull())
        Log::Error("ChaserTank on '" + gameObject()->name() + "': no tank in the scene to chase");
}

// With `target` set, neither chooseRadius nor leaveAlone applies, and a dead target gives null
// instead of a choice from the list.
BaseTank* ChaserTank::ChooseTank(const Vector3& pos, double now) const {
    if (Transform* only = target.TryGet()) {
        auto* tank = only->GetComponent<BaseTank>();
        return tank && !tank->isDead ? tank : nullptr;
    }
    BaseTank* best = nullptr;
    BaseTank* rammed = nullptr;
    float bestDistance = chooseRadius;
    for (const auto& ref : tanks_) {
        BaseTank* t = ref.TryGet();
        if (!t || t->isDead) continue;
        float d = ChaserGroundDistance(t->transform()->position(), pos);
        if (d > chooseRadius) continue;
        // The tank just rammed is left alone for a while when another is near.
        if (t == lastRammed_.TryGet() && now - lastRam_ < leaveAlone) {
            // Kept as the fallback. Rammed one second ago and 3 away, this tank loses to another
            // 20 away, but is still returned when no other qualifies.
            rammed = t;
            continue;
        }
        if (d < bestDistance) {
            bestDistance = d;
            best = t;
        }
    }
    return best ? best : rammed;
}

// A rider is found by position, not contact: its origin must lie over the collider's bounds,
// widened by 0.3, and between 0.1 below and 1.5 above their top. With the top at y = 2, that is
// 1.9 to 3.5.
bool ChaserTank::Ridden(const Vector3& pos, float dt) {
    auto* box = GetComponent<Collider>();
    Bounds b = box ? box->bounds() : Bounds(pos, Vector3(1.0f, 1.0f, 1.0f));
    std::vector<BaseTank*> riders;
    for (const auto& ref : tanks_) {
        BaseTank* t = ref.TryGet();
        if (!t || t->isDead) continue;
        Vector3 p = t->transform()->position();
        if (p.x > b.min().x - 0.3f && p.x < b.max().x + 0.3f && p.z > b.min().z - 0.3f &&
            p.z < b.max().z + 0.3f && p.y > b.max().y - 0.1f && p.y < b.max().y + 1.5f)
            riders.push_back(t);
    }
    // One clock serves all riders: it restarts only after a frame with nobody on top, not when one
    // tank replaces another.
    ride_ = riders.empty() ? 0.0 : ride_ + dt;
    longestRide = std::max(longestRide, ride_);
    // A rider that stays is shrugged off sideways, away from the hull's centre line.
    if (!riders.empty() && ride_ >= shrugAfter) {
        for (BaseTank* t : riders) {
            Rigidbody* rb = t->body();
            if (!rb || rb->isKinematic()) continue;
            Vector3 side = transform()->right();
            // `side` starts as the chaser's right and flips for a tank left of the centre line.
            // The velocity is then replaced, not added to, so the rider's own motion cannot cancel
            // the push.
            if (Vector3::Dot(t->transform()->position() - pos, side) < 0.0f) side = side * -1.0f;
            rb->set_velocity(side * shrugSpeed + Vector3::up * 2.0f);
        }
        // Gives the rider another shrugAfter seconds to slide off; otherwise its velocity would be
        // set again every frame.
        ride_ = 0.0;
    }
    return !riders.empty();
}

// Looks along the current facing, not toward the next corner. With crateReach 1.8 the sphere
// covers 1.0 to 2.6 ahead.
bool ChaserTank::CrateAhead(const Vector3& pos, double now) {
    Vector3 ahead = pos + transform()->forward() * crateReach;
    for (Collider* c : Physics::OverlapSphere(ahead, 0.8f)) {
        auto* crate = c->GetComponentInParent<Tessor::World::BrokenConstruction>();
        if (!crate || crate->isBroken) continue;
        // Update returns early during a hold, so a crate still standing is hit again when the hold
        // ends: at the defaults, 5 damage about once a second.
        if (now >= holdUntil_) {
            holdUntil_ = now + crateHold;
            ++cratesHit;
            crate->SetHurt(crateDamage);
        }
        return true;
    }
    return false;
}

void ChaserTank::Update() {
    const double now = Time::timeAsDouble();
    const float dt = Time::deltaTime();
    Transform* self = transform();
    const Vector3 pos = self->position();
    if (now < startDelay) return;
    // The release is latched: one living tank in front of the chaser's facing plane, at whatever
    // distance, is enough, and later positions no longer matter.
    if (!released_) {
        bool passed = !waitUntilPassed;
        for (const auto& ref : tanks_)
            if (BaseTank* t = ref.TryGet();
                t && !t->isDead && Vector3::Dot(t->transform()->position() - pos, self->forward()) > 0.0f)
                passed = true;
        if (!passed) return;
        released_ = true;
        if (auto* p = probe.TryGet()) p->set_enabled(true);
    }
    // Never a ride: with a tank on its back it stands still until the tank has gone.
    if (Ridden(pos, dt)) return;
    // Tested after Ridden, so the ride clock keeps counting while a crate holds the chaser.
    if (now < holdUntil_) return;
    if (now >= nextPlan_) {
        // Set before the search, so a failed plan is tried again after replanPeriod and not on
        // every frame.
        nextPlan_ = now + replanPeriod;
        chased_ = ChooseTank(pos, now);
        BaseTank* goal = chased_.TryGet();
        if (!goal) {
            corners_.clear();
        } else if (!NavMesh::HasMesh()) {
            if (!warned_)
                Log::Error("ChaserTank on '" + gameObject()->name() + "': no navigation mesh to drive on");
            warned_ = true;
        } else {
            std::vector<Vector3> path =
                Tessor::NavPathControl::FindPath(pos, goal->transform()->position(), radius);
            // An empty result leaves the old corners and next_ in place, and the chaser drives on
            // along its previous path.
            if (!path.empty()) {
                corners_ = std::move(path);
                // Corner 0 of a longer path is taken as the chaser's own position and skipped.
                next_ = corners_.size() > 1 ? 1 : 0;
                ++plans;
            }
        }
    }
    // Fetched again because the tank may have died or been destroyed since the last plan; the
    // chaser then waits for the next one.
    BaseTank* goal = chased_.TryGet();
    if (!goal || goal->isDead) return;
    // Short of the tank: it stops instead of driving into its centre.
    if (ChaserGroundDistance(goal->transform()->position(), pos) <= stopDistance) return;
    // Corners within 0.2 on the ground (0.04 squared) count as reached, several in one frame if
    // need be. Height is ignored, or a corner well below the chaser's origin would never be
    // reached.
    while (next_ < corners_.size()) {
        Vector3 to = corners_[next_] - pos;
        to.y = 0;
        if (to.sqrMagnitude() > 0.04f) break;
        ++next_;
    }
    if (next_ >= corners_.size()) return;
    Vector3 to = corners_[next_] - pos;
    to.y = 0;
    const float dist = to.magnitude();
    if (dist < 1e-4f) return;
    if (CrateAhead(pos, now)) return;
    float v = speed;
    if (auto* p = probe.TryGet()) {
        SceneObject* seen = p->currentHitObject.TryGet();
        if (seen && seen->GetComponentInParent<BaseTank>()) v *= rush;
    }
    const Quaternion facing = Quaternion::LookRotation(to / dist);
    // The turn is limited but the move is not: it heads straight for the corner even while the
    // hull still turns. The step is capped at `dist`, so a long frame cannot overshoot, and y
    // stays unchanged.
    self->set_rotation(Quaternion::RotateTowards(self->rotation(), facing, turnSpeed * dt));
    self->set_position(pos + to / dist * std::min(dist, v * dt));
}

void ChaserTank::OnCollisionEnter(const Collision& collision) {
    auto* tank = collision.collider ? collision.collider->GetComponentInParent<BaseTank>() : nullptr;
    if (!tank || tank->isDead) return;
    const double now = Time::timeAsDouble();
    // The period is shared by all tanks: with ramPeriod 1, a second tank met half a second later
    // takes no hit and does not become lastRammed_.
    if (now - lastRam_ < ramPeriod) return;
    lastRam_ = now;
    lastRammed_ = tank;
    ++rams;
    const std::string& name = tank->gameObject()->name();
    // Tanks are told apart by object name, so two with the same name share one entry.
    auto it = std::find_if(ramsOn.begin(), ramsOn.end(), [&](const auto& r) { return r.first == name; });
    if (it == ramsOn.end())
        ramsOn.emplace_back(name, 1);
    else
        ++it->second;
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
        .Field("ramPeriod", &ChaserTank::ramPeriod)
        .Field("stopDistance", &ChaserTank::stopDistance)
        .Field("chooseRadius", &ChaserTank::chooseRadius)
        .Field("crateReach", &ChaserTank::crateReach)
        .Field("crateDamage", &ChaserTank::crateDamage)
        .Field("crateHold", &ChaserTank::crateHold)
        .Field("leaveAlone", &ChaserTank::leaveAlone)
        .Field("shrugAfter", &ChaserTank::shrugAfter)
        .Field("shrugSpeed", &ChaserTank::shrugSpeed);
}
