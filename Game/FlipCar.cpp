#include "Game/FlipCar.h"

#include "Engine/Core/SceneObject.h"

#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

void FlipCar::Start() { rb_ = GetComponent<Rigidbody>(); }

void FlipCar::Update() {
    Transform* t = transform();
    // Only the tank's attitude counts: a tank on its back or side that slides,
    // spins or is pushed by its own shots is as stuck as one lying still.
    if (t->up().y > 0.5f) lastTimeChecked = Time::time();
    if (Time::time() > lastTimeChecked + 3.0f) {
        t->set_position(t->position() + Vector3::up * kLift);
        // Upright on its heading. A tank standing on its nose or tail has no heading
        // in its forward direction (looking along it would leave it on its side and
        // lift it again every frame, up out of the world): its up gives the heading.
        Vector3 heading = t->forward();
        heading.y = 0.0f;
        if (heading.sqrMagnitude() < 0.01f) {
            heading = t->up() * (t->forward().y > 0.0f ? -1.0f : 1.0f);
            heading.y = 0.0f;
        }
        if (heading.sqrMagnitude() < 1e-6f) heading = Vector3::forward;
        t->set_rotation(Quaternion::LookRotation(heading.normalized()));
        // The tumble it was in does not go on from the new pose.
        if (Rigidbody* rb = rb_.TryGet(); rb && !rb->isKinematic()) {
            rb->set_velocity(Vector3::zero);
            rb->set_angularVelocity(Vector3::zero);
        }
    }
}

RTTR_REGISTRATION {
    engine::reflect::Class<FlipCar>("FlipCar").Constructible().Field("lastTimeChecked",
                                                                     &FlipCar::lastTimeChecked);
}
