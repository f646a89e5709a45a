#pragma once
// Flings a tank along its own heading reflected about the contact normal,
// turns to that heading and makes the tank flash.
#include "Engine/Core/Behaviour.h"

class Tornado : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // Speed given to the flung tank.
    float speed = 15.0f;

    void OnCollisionEnter(const engine::Collision& collision) override;
};
