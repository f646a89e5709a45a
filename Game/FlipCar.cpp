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
        t->set_rotation(Quaternion::LookRotation(t->forward()));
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
