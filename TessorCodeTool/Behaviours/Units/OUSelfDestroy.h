#pragma once
// Removes its object `time` seconds of real time after its first frame.
#include <functional>

#include "Engine/Core/Behaviour.h"

namespace Tessor {

// Removes its object after a time.
class OUSelfDestroy : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    float time = 1.0f;
    double counter = 0.0;
    // Asked just before the object goes (the answer is not used); a copy runs
    // through CallOut, and the object goes even when the check throws.
    std::function<bool()> onCheckDestroy;

    void Start() override;
    void Update() override;
};

}  // namespace Tessor
