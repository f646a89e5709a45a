/*
 * Places a bullet on its arc by formula from the elapsed time rather than by adding up steps, so
 * frame rate adds no drift. Update advances time and writes the position; FixedUpdate casts from
 * that position along the current flight direction and calls the listeners.
 */
#include "TessorCodeTool/Behaviours/Shooting/OUBulletGravity.h"

#include <algorithm>

#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

namespace Tessor {

int OUBulletGravity::AddOnHit(HitListener fn) {
    onHit_.emplace_back(nextId_, std::move(fn));
    // Ids count up and are not reused, so removing an old id cannot hit a newer listener.
    return nextId_++;
}

void OUBulletGravity::RemoveOnHit(int id) {
    std::erase_if(onHit_, [id](const auto& p) { return p.first == id; });
}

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
    RaycastHit hit;
    if (!Physics::Raycast(transform()->position(), FlightDirection(), hit,
                          initialVelocity.magnitude() * Time::fixedDeltaTime(), Physics::AllLayers,
                          QueryTriggerInteraction::Ignore))
        return;
    // A listener may remove listeners or the bullet itself.
    Ref<OUBulletGravity> self(this);
    // Calling from a copy keeps the loop valid when a listener changes onHit_; one removed during
    // the loop is still called this step.
    auto listeners = onHit_;
    for (auto& [id, fn] : listeners) {
        if (self.IsNull()) return;
        if (fn) fn(hit);
    }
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
