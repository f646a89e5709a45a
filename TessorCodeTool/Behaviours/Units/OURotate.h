#pragma once
// Spins the object about one world axis at `speed` degrees per second, in the
// frame or in the physics step.
#include "Engine/Core/Behaviour.h"

namespace Tessor {

// Spins its object about a world axis.
class OURotate : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    enum class UpdateRotate : int { FixedMovement = 0, UpdateMovement = 1 };
    enum class RotationType : int { X = 0, Y = 1, Z = 2 };

    float speed = 4.0f;
    float angle = 0.0f;
    UpdateRotate moveState = UpdateRotate::FixedMovement;
    RotationType type = RotationType::X;

    void Update() override;
    void FixedUpdate() override;
    void ResetAngle() { angle = 0.0f; }

private:
    void Turn(float dt);
};

}  // namespace Tessor
