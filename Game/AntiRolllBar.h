#pragma once
// Keeps a four-wheeled body from rolling: each axle's wheels are pushed in
// proportion to the difference of their suspension travel.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/WheelCollider.h"

class AntiRolllBar : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    float antiRoll = 5000.0f;
    engine::Ref<engine::WheelCollider> wheelLeftFront;
    engine::Ref<engine::WheelCollider> wheelLeftBack;
    engine::Ref<engine::WheelCollider> wheelRightFront;
    engine::Ref<engine::WheelCollider> wheelRightBack;
    // Marks the centre of mass (its local position).
    engine::Ref<engine::SceneObject> COM;

    void Start() override;
    void FixedUpdate() override;

private:
    void Axle(engine::WheelCollider* left, engine::WheelCollider* right);
    engine::Ref<engine::Rigidbody> body_;
};
