/*
 * Rotates the object by speed times frame time and sums the same steps into an unwrapped angle,
 * from which full turns are counted and announced.
 */
#include "Spinner.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Reflect/Register.h"
#include "HelloEvents.h"
#include "TessorCode/Events/EventMa.h"

void Spinner::Update() {
    angle_ += speed * engine::Time::deltaTime();
    transform()->Rotate(engine::Vector3(0.0f, speed * engine::Time::deltaTime(), 0.0f));
    // A long frame can complete several turns, each with its own event: from 0, a 2.5 s step at
    // 360 degrees a second gives 900, so turns 1 and 2 are sent and the loop stops below 1080.
    while (angle_ >= 360.0 * (turns_ + 1)) {
        ++turns_;
        Tessor::EventMa::Notify(hello::Turned, turns_);
    }
}

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Spinner>("Spinner").Constructible().Field("speed", &Spinner::speed);
}
