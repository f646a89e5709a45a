#pragma once
// Drags tanks inside its trigger volume along world -z until they move along
// +z faster than 0.5 units per second.
#include "Engine/Core/Behaviour.h"

class Conveyor : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // Drag speed, units per second.
    float speed = 10.0f;

    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};
