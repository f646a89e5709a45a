#pragma once
// Deactivates its object `time` seconds after each enabling.
#include "Engine/Core/Behaviour.h"

// Deactivates its object a time after each enabling.
class OUTimeDisable : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    float time = 0.2f;
    double counter = 0.0;

    void OnEnable() override;
    void Update() override;
};
