/*
 * Drags tanks by moving their transform while they stay in the trigger, and flags them as on the
 * conveyor until they leave.
 */
#include "Game/Conveyor.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Reflect/Register.h"
#include "Game/BaseTank.h"
#include "Game/VectorText.h"

using namespace engine;

void Conveyor::OnTriggerStay(Collider* other) {
    auto* tank = other ? other->GetComponent<BaseTank>() : nullptr;
    if (!tank) return;
    Log::Info("添加力度" + VectorText(-transform()->forward() * speed));
    tank->isConveyor = true;
    Rigidbody* rb = tank->body();
    // A tank without a body counts as still, so it is dragged too.
    float vz = rb ? rb->velocity().z : 0.0f;
    if (vz <= 0.5f) {
        Transform* t = tank->transform();
        // At speed 10 and a fixed step of 0.02 s each call moves the tank 0.2 units.
        t->set_position(t->position() + Vector3(0.0f, 0.0f, -speed * Time::fixedDeltaTime()));
    }
}

void Conveyor::OnTriggerExit(Collider* other) {
    if (auto* tank = other ? other->GetComponent<BaseTank>() : nullptr) tank->isConveyor = false;
}

RTTR_REGISTRATION {
    engine::reflect::Class<Conveyor>("Conveyor").Constructible().Field("speed", &Conveyor::speed);
}
