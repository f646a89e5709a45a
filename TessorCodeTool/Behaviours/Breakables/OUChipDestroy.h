#pragma once
// Shrinks a piece away: after `delay` seconds it loses `speed` of scale per
// second and is gone `time` seconds later.
#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Vector3.h"

namespace Tessor {

// Shrinks a broken piece away after a delay and then removes it.
class OUChipDestroy : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    float time = 0.3f;
    double counter = 0.0;
    double delayCounter = 0.0;
    float speed = 0.0f;
    float delay = 0.3f;
    engine::Vector3 startScale;

    void Awake() override;
    void Update() override;
};

}  // namespace Tessor
