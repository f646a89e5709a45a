#pragma once
// Settles the object on the surface below it when it wakes (its collider's
// bottom on the surface), then removes itself, hit or not.
#include "Engine/Core/Behaviour.h"

namespace Tessor {

// Settles its object onto the surface below when it wakes, then removes itself.
class OUAdsorption : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    void Awake() override;
};

}  // namespace Tessor
