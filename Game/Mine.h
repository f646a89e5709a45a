#pragma once
// Kills the tank that touches it with any of its parts.
#include "Engine/Core/Behaviour.h"

class BaseTank;

class Mine : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Kills a living tank.
    void DD(BaseTank* tank);
};
