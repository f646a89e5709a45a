#pragma once
// Deactivates its object once, `time` seconds after it started counting.
#include "Engine/Core/Behaviour.h"

namespace Tessor {

// Deactivates its object once, a time after it started counting.
class OUTimeInActive : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    double counter = 0.0;
    float time = 1.0f;
    bool isActive = false;  // done

    void Update() override;
    // Counts again from zero.
    void StartTime();
};

}  // namespace Tessor
