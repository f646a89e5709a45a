#pragma once
// A system pop-up text: rises `speed` units per second and is destroyed after
// `disappearTime` seconds.
#include "Engine/Core/Behaviour.h"

namespace Tessor {

// A system pop-up text that rises and goes.
class USystemPop : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    float speed = 50.0f;
    float disappearTime = 1.5f;
    double counter = 0.0;

    void Update() override;
};

}  // namespace Tessor
