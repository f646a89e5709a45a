#pragma once
// Turns the object to look at `lookAt` every physics step.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Transform.h"

namespace Tessor {

// Keeps its object looking at a target.
class OULook : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::Transform> lookAt;
    bool isLook = true;

    void FixedUpdate() override;
};

}  // namespace Tessor
