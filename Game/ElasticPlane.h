#pragma once
// Bounces a tank back 1.4 times as fast as it came.
#include "Engine/Core/Behaviour.h"

class BaseTank;

class ElasticPlane : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;
};
