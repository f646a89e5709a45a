#pragma once
// Switches its object's mesh renderer off when it wakes.
#include "Engine/Core/Behaviour.h"

namespace Tessor {

// Switches its object's mesh renderer off when it wakes.
class OUMeshRenderInActive : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    void Awake() override;
};

}  // namespace Tessor
