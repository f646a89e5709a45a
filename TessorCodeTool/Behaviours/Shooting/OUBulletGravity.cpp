#include "TessorCodeTool/Behaviours/Shooting/OUBulletGravity.h"

#include <algorithm>

#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Utility/FiniteCheck.h"

using namespace engine;

namespace Tessor {

int OUBulletGravity::AddOnHit(HitListener fn) { return onHit_.Add(std::move(fn)); }

void OUBulletGravity::RemoveOnHit(int id) { onHit_.Remove(id); }

Vector3 OUBulletGravity::GetPosition() const {
    const float t = static_cast<float>(time);
    // From the origin with velocity (10, 20, 0), gravity 9.81 and t = 2, this gives x = 20 and y =
    // 40 - 19.62 = 20.38.
    return initialPosition + initialVelocity * t + Vector3(0, -1, 0) * (gravity * 0.5f * t * t);
}

Vector3 OUBulletGravity::FlightDirection() const {
    Vector3 v = initialVelocity + Vector3(0, -gravity * static_cast<float>(time), 0);
    return v.sqrMagnitude() > 1e-12f ? v.normalized() : transform()->forward();
}

void OUBulletGravity::Update() {
    // Read before time advances, so a bullet starting at time 0 is first placed exactly at
    // initialPosition.
    const Vector3 p = GetPosition();
    time += static_cast<double>(Time::deltaTime());
    transform()->set_position(p);
}

void OUBulletGravity::FixedUpdate() {
    const Vector3 now = transform()->position();
    if (!AllFinite(now)) return;
    // The whole path since the last test is swept: a ray |v0| x step long
    // misses what the shell passes once it falls faster than it was fired, or
    // when a frame moves it further than one physics step. A flight started
    // again (time set back, as a pooled shell is) starts a new path.
    if (!hasTested_ || time < testedTime_) lastTested_ = now;
    const Vector3 from = lastTested_;
    lastTested_ = now;
    testedTime_ = time;
    hasTested_ = true;
    RaycastHit hit;
    bool found = false;
    const Vector3 path = now - from;
    const float travelled = path.magnitude();
    if (travelled > 1e-6f)
        found = Physics::Raycast(from, path / travelled, hit, travelled, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore);
    // Then the look-ahead along the flight, as long as the first step.
    if (!found)
        found = Physics::Raycast(now, FlightDirection(), hit,
                                 initialVelocity.magnitude() * Time::fixedDeltaTime(), Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore);
    if (!found) return;
    // Listeners may add or remove listeners, destroy the bullet, throw, or test
    // again from inside; each of the others is told this hit once.
    onHit_.Invoke(hit);
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::OUBulletGravity;
    engine::reflect::Class<OUBulletGravity>("Tessor.OUBulletGravity")
        .Constructible()
        .Field("initialPosition", &OUBulletGravity::initialPosition)
        .Field("initialVelocity", &OUBulletGravity::initialVelocity)
        .Field("time", &OUBulletGravity::time)
        .Field("gravity", &OUBulletGravity::gravity)
        .Method("GetPosition", &OUBulletGravity::GetPosition);
}
