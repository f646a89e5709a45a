#pragma once
// Applies a time scale to the engine.
#include "Engine/Core/Behaviour.h"

namespace Tessor {

// Applies a time scale to the engine.
class GameSpeedMB : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    float speed = 1.0f;
    void ApplySpeed();
};

// One float, nothing else.
class IgnoreTime {
public:
    float value = 0.0f;
};

}  // namespace Tessor
