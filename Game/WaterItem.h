#pragma once
// Kills the tank whose root collider enters it.
#include "Engine/Core/Behaviour.h"

class WaterItem : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    void OnTriggerEnter(engine::Collider* other) override;
};
