#pragma once
// Deactivates its object when it wakes.
#include "Engine/Core/Behaviour.h"

namespace Tessor {

// Deactivates its object when it wakes.
class OUSelfInActive : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    void Awake() override;
};

}  // namespace Tessor
