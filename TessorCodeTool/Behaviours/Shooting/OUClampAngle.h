#pragma once
// Sweeps the object's yaw back and forth between its waking yaw + anglerMin
// and + anglerMax at `speed` degrees per second while isState.
#include "Engine/Core/Behaviour.h"

namespace Tessor {

// Sweeps its object's yaw back and forth between two limits.
class OUClampAngle : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    float hor = 1.0f;  // kept for designers
    float speed = 20.0f;
    float anglerMax = 30.0f;
    float anglerMin = 30.0f;
    // The current yaw of the sweep; starts at 0, not at the object's yaw.
    float incrementAngler = 0.0f;
    // Sweeping toward larger angles.
    bool b = false;
    float curMax = 0.0f;
    float curMin = 0.0f;
    bool isState = false;

    void Awake() override;
    void FixedUpdate() override;
    void RotSus();
};

}  // namespace Tessor
