#pragma once
// Eases the object toward `target` (and its rotation with isRotation) while active.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Transform.h"

namespace Tessor {

// Eases its object toward a target position (and rotation).
class OULerp : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::Transform> target;
    float speed = 0.1f;
    bool isActive = false;
    bool isRotation = false;

    void Update() override;
};

}  // namespace Tessor
