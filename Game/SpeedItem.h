#pragma once
// A speed strip: pushes a tank along the strip's forward direction.
#include "Engine/Core/Behaviour.h"

class SpeedItem : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // Push strength (an acceleration: mass plays no part).
    float force = 30.0f;

    void OnTriggerEnter(engine::Collider* other) override;
};
