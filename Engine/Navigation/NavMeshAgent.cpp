/*
 * Plans a path over the navigation mesh and walks the object along it, one step per Update.
 * SetDestination fills corners_ and sets next_, the index of the corner being headed for; Update
 * moves toward that corner, raises next_ as corners are reached and calls ResetPath on arrival. An
 * empty corners_ means there is no path; otherwise next_ must stay a valid index, because
 * remainingDistance and Update read corners_[next_] unchecked. velocity_ carries the speed from
 * one frame to the next.
 */
#include "Engine/Navigation/NavMeshAgent.h"

#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/NumberText.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Mathf.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Reflect/Register.h"

namespace engine {

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
Vector3 Flat(Vector3 v) {
    v.y = 0.0f;
    return v;
}
}  // namespace

bool NavMeshAgent::SetDestination(const Vector3& target) {
    // Dropped before the checks, so a refused target also ends the former path and zeroes the
    // speed.
    ResetPath();
    std::string who = gameObject() ? gameObject()->name() : std::string("?");
    if (!Finite(target)) {
        Log::Warning("NavMeshAgent on " + who + ": the destination is not a finite point");
        return false;
    }
    NavMeshPath path;
    if (!NavMesh::CalculatePath(transform()->position(), target, areaMask, path) ||
        path.status() != NavMeshPathStatus::PathComplete || path.corners().empty()) {
        Log::Warning("NavMeshAgent on " + who + ": no complete path to (" + text::FormatSingle(target.x) +
                     ", " + text::FormatSingle(target.y) + ", " + text::FormatSingle(target.z) + ")");
        return false;
    }
    corners_ = path.corners();
    destination_ = corners_.back();
    // Corner 0 is where the path begins, so walking heads for corner 1 unless there is only one.
    next_ = corners_.size() > 1 ? 1 : 0;
    return true;
}

void NavMeshAgent::ResetPath() {
    corners_.clear();
    next_ = 0;
    velocity_ = Vector3::zero;
}

bool NavMeshAgent::Warp(const Vector3& position) {
    NavMeshHit hit;
    // Failing here leaves the current path and position untouched.
    if (!Finite(position) || !NavMesh::SamplePosition(position, hit, 2.0f, areaMask)) return false;
    ResetPath();
    transform()->set_position(hit.position);
    return true;
}

float NavMeshAgent::remainingDistance() const {
    if (corners_.empty()) return 0.0f;
    // With the next corner 3 units away and a last leg of 4 units, the result is 7.
    float d = Vector3::Distance(transform()->position(), corners_[next_]);
    for (size_t i = next_; i + 1 < corners_.size(); ++i) d += Vector3::Distance(corners_[i], corners_[i + 1]);
    return d;
}

void NavMeshAgent::Update() {
    if (corners_.empty() || isStopped) return;
    float dt = Time::deltaTime();
    if (dt <= 0.0f) return;
    Transform* t = transform();
    Vector3 pos = t->position();
    // Arrived: within the stopping distance of the end, or at the last corner.
    const float remaining = remainingDistance();
    // The floor of 1e-3 lets a stoppingDistance of 0 still count as arrived despite rounding.
    if (remaining <= std::max(stoppingDistance, 1e-3f)) {
        ResetPath();
        return;
    }
    // Corners already reached are passed.
    while (next_ + 1 < corners_.size() && Vector3::Distance(Flat(pos), Flat(corners_[next_])) < 1e-3f)
        ++next_;
    Vector3 to = corners_[next_] - pos;
    float dist = to.magnitude();
    // Slow down toward the end so it is not overshot.
    float goalSpeed = speed;
    float left = remaining - stoppingDistance;
    // Highest speed that can still brake to zero within `left`, from v² = 2·a·d: at acceleration 8
    // with 0.25 units left it is sqrt(4) = 2 units per second.
    if (acceleration > 0.0f)
        goalSpeed = std::min(goalSpeed, std::sqrt(std::max(0.0f, 2.0f * acceleration * left)));
    float current = velocity_.magnitude();
    float newSpeed =
        acceleration > 0.0f ? Mathf::MoveTowards(current, goalSpeed, acceleration * dt) : goalSpeed;
    // Capped at the corner, so a long frame cannot cut past a bend; the rest of that frame's
    // movement is dropped.
    float stepLength = std::min(newSpeed * dt, dist);
    Vector3 dir = dist > 0.0f ? to * (1.0f / dist) : Vector3::zero;
    Vector3 next = pos + dir * stepLength;
    // Keep to the mesh's height.
    NavMeshHit hit;
    // Only the height is taken; x and z stay on the straight line to the corner.
    if (NavMesh::SamplePosition(next, hit, 1.0f, areaMask)) next.y = hit.position.y;
    t->set_position(next);
    velocity_ = dir * newSpeed;
    if (stepLength >= dist && next_ + 1 < corners_.size()) ++next_;
    Vector3 heading = Flat(dir);
    if (heading.sqrMagnitude() > 1e-6f) {
        // Yaw 0 faces +z, hence x before z: a heading along +x gives 90 degrees.
        float yaw = std::atan2(heading.x, heading.z) * Mathf::Rad2Deg;
        float now = t->eulerAngles().y;
        t->set_rotation(Quaternion::Euler(0.0f, Mathf::MoveTowardsAngle(now, yaw, angularSpeed * dt), 0.0f));
    }
}

}  // namespace engine

RTTR_REGISTRATION {
    using namespace engine::reflect;
    using engine::NavMeshAgent;
    Class<NavMeshAgent>("NavMeshAgent")
        .Constructible()
        .Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("areaMask", &NavMeshAgent::areaMask)
        .Field("isStopped", &NavMeshAgent::isStopped)
        .Method("SetDestination", &NavMeshAgent::SetDestination)
        .Method("ResetPath", &NavMeshAgent::ResetPath)
        .Method("Warp", &NavMeshAgent::Warp);
}
