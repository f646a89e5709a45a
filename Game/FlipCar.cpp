/*
 * Rights an overturned car by means of a timestamp that is renewed in every frame that finds the
 * car fine.
 */
#include "Game/FlipCar.h"

#include "Engine/Core/SceneObject.h"

#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

void FlipCar::Start() { rb_ = GetComponent<Rigidbody>(); }

void FlipCar::Update() {
    Transform* t = transform();
    Rigidbody* rb = rb_.TryGet();
    float speed = rb ? rb->velocity().magnitude() : 0.0f;
    // An up.y above 0.5 means a tilt under 60 degrees.
    if (t->up().y > 0.5f || speed > 1.0f) lastTimeChecked = Time::time();
    if (Time::time() > lastTimeChecked + 3.0f) {
        t->set_position(t->position() + Vector3::up * kLift);
        // Building the rotation from forward alone keeps the heading and drops the roll.
        t->set_rotation(Quaternion::LookRotation(t->forward()));
    }
}

RTTR_REGISTRATION {
    engine::reflect::Class<FlipCar>("FlipCar").Constructible().Field("lastTimeChecked",
                                                                     &FlipCar::lastTimeChecked);
}
