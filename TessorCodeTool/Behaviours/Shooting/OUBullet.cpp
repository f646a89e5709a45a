/*
 * Moves a bullet, counts its lifetime and, with isRay, tests the path from where the frame began.
 * The order matters: an expired bullet is destroyed and returns before the ray, so its last frame
 * reports no hit.
 */
#include "TessorCodeTool/Behaviours/Shooting/OUBullet.h"

#include "Engine/Core/CallOut.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

namespace Tessor {

void OUBullet::Update() {
    Transform* t = transform();
    // Taken before the move, so the ray below starts where the bullet was and not where it now is.
    const Vector3 p = t->position();
    const float dt = Time::deltaTime();
    if (isMovement) t->set_position(p + direction * (speed * dt));
    // Time counts even when isMovement is off, so a still bullet expires too.
    destroyCounter += static_cast<double>(dt);
    if (destroyCounter >= static_cast<double>(destroyTime)) {
        Object::DestroyImmediate(gameObject());
        return;
    }
    if (!isRay) return;
    if (direction.sqrMagnitude() < 1e-12f) {
        warnNoDirection_.Warning("OUBullet on '" + gameObject()->name() +
                                 "': direction has no length, no ray");
        return;
    }
    RaycastHit hit;
    // With a unit direction, speed 10 and a 0.02 s frame, the bullet moves 0.2 units and the ray
    // reaches 1.2.
    if (Physics::Raycast(p, direction, hit, direction.magnitude() + speed * dt, hitMask,
                         QueryTriggerInteraction::Ignore)) {
        gameObject()->SetActive(false);
        // The listener may destroy the bullet, replace or clear itself, throw,
        // or test the hit again from inside (a chain stopped past the depth).
        static CallOutDepth rayDepth;
        // The depth count is static, so all bullets share it. When the pass is refused, onRay is
        // not called and the bullet stays inactive.
        CallOutScope pass(rayDepth, "OUBullet.onRay");
        if (!pass) return;
        CallOut::Run("OUBullet.onRay", onRay, hit);
    }
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::OUBullet;
    engine::reflect::Class<OUBullet>("Tessor.OUBullet")
        .Constructible()
        .Field("speed", &OUBullet::speed)
        .Field("direction", &OUBullet::direction)
        .Field("isMovement", &OUBullet::isMovement)
        .Field("hitMask", &OUBullet::hitMask)
        .Field("destroyTime", &OUBullet::destroyTime)
        .Field("isRay", &OUBullet::isRay);
}
