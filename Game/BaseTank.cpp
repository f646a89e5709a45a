/*
 * Supplies the physics limits and shooting helpers that tanks share. FixedUpdate works by itself,
 * capping the body's speed and calling the virtual Death below the fall height. The protected
 * methods are building blocks for derived classes: AdvanceFireClock reloads the cannon, ShotVector
 * gives the push of a shot, ClampHeight limits the rise and SpawnCannonFX shows the muzzle effect.
 */
#include "Game/BaseTank.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Serialize/Instantiate.h"
#include "TessorCode/Physics/PhysicsTool.h"
#include "TessorCode/Pool/OUPoolRecycle.h"

using namespace engine;

Rigidbody* BaseTank::body() const {
    if (Rigidbody* rb = rigidBody.TryGet()) return rb;
    return GetComponent<Rigidbody>();
}

void BaseTank::FixedUpdate() {
    if (isDead) return;
    Rigidbody* rb = body();
    if (!rb) return;
    // Checked in every step, so the mode returns to continuous even if other code changes it.
    if (rb->collisionDetectionMode() != CollisionDetectionMode::Continuous)
        rb->set_collisionDetectionMode(CollisionDetectionMode::Continuous);
    Vector3 v = rb->velocity();
    float s = v.magnitude();
    // Scaling the whole vector keeps its direction: at maxSpeed 20 a speed of 25 is multiplied by
    // 0.8. A maxSpeed of zero or less switches the cap off.
    if (maxSpeed > 0.0f && s > maxSpeed) rb->set_velocity(v * (maxSpeed / s));
    if (transform()->position().y < fallDeathY) {
        Log::Info(gameObject()->name() + " fell out of the world");
        // The base Death does nothing, so an override has to set isDead or move the tank, or this
        // branch runs again on the next step.
        Death();
    }
}

void BaseTank::TurnTurret() {
    Transform* up = tankUp.get();
    up->set_localRotation(up->localRotation() * Quaternion::Euler(0.0f, speed * Time::deltaTime(), 0.0f));
}

// With heightForce 2, force 5 and the turret facing +z this is (0, 2, -5): the recoil throws the
// tank up and away from its aim.
Vector3 BaseTank::ShotVector() const { return Vector3::up * heightForce - tankUp->forward() * force; }

bool BaseTank::AdvanceFireClock() {
    forwardCounter += Time::deltaTime();
    if (forwardCounter < forwardCD) return false;
    isFire = true;
    // Subtracting the period instead of zeroing the counter carries the overshoot on: 0.52 with a
    // period of 0.5 leaves 0.02. One call gives at most one tick.
    forwardCounter -= forwardCD;
    return true;
}

void BaseTank::ClampHeight(const Vector3& launch) {
    Vector3 p = transform()->position();
    // A launch at y 1 with maxHeight 0.5 holds the tank at 1.5. Only the position changes; the
    // body keeps its velocity.
    if (p.y - launch.y >= maxHeight) transform()->set_position({p.x, launch.y + maxHeight, p.z});
}

void BaseTank::SpawnCannonFX() {
    SceneObject* fxTemplate = cannonFX.TryGet();
    Transform* node = cannonNode.TryGet();
    if (!fxTemplate || !node) {
        // The flag keeps an unset effect from logging at every shot.
        if (!cannonFXWarned_)
            Log::Error("BaseTank: cannonFX or cannonNode is not set on " + gameObject()->name());
        cannonFXWarned_ = true;
        return;
    }
    SceneObject* fx = Instantiate(fxTemplate, node->position(), node->rotation());
    if (fx) fx->AddComponent<Tessor::OUPoolRecycle>();
}

void BaseTank::SetupColliders() {
    Plugins::Tessor::PhysicsTool::IgnoreChildCollider(gameObject());
    if (auto* col = GetComponent<Collider>()) col->set_enabled(true);
}

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<BaseTank>("BaseTank")
        .Constructible()
        .Field("tankUp", &BaseTank::tankUp)
        .Field("speed", &BaseTank::speed)
        .Field("force", &BaseTank::force)
        .Field("isConstraintHeight", &BaseTank::isConstraintHeight)
        .Field("maxHeight", &BaseTank::maxHeight)
        .Field("rigidBody", &BaseTank::rigidBody)
        .Field("forwardCD", &BaseTank::forwardCD)
        .Field("forwardCounter", &BaseTank::forwardCounter)
        .Field("isFire", &BaseTank::isFire)
        .Field("heightForce", &BaseTank::heightForce)
        .Field("luanchPos", &BaseTank::luanchPos)
        .Field("cannonFX", &BaseTank::cannonFX)
        .Field("cannonNode", &BaseTank::cannonNode)
        .Field("isDead", &BaseTank::isDead)
        .Field("isConveyor", &BaseTank::isConveyor)
        .Field("selfColor", &BaseTank::selfColor)
        .Field("maxSpeed", &BaseTank::maxSpeed)
        .Field("fallDeathY", &BaseTank::fallDeathY)
        .Method("Death", &BaseTank::Death)
        .Method("Highlight", &BaseTank::Highlight)
        .Method("Stop", &BaseTank::Stop);
}
