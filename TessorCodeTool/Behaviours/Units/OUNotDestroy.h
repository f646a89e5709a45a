#pragma once
// Keeps its object through scene loads.
#include "Engine/Core/Behaviour.h"

namespace Tessor {

// Keeps its object alive through scene loads.
class OUNotDestroy : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    void Awake() override;
};

}  // namespace Tessor
