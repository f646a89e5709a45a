#pragma once
// A turret head that turns toward a target at `speed` degrees per second,
// its yaw kept within leftAngle..rightAngle and its pitch within
// bottomAngle..upAngle of the frame of reference `goal`.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Transform.h"

namespace Tessor {

// A turret head that turns toward a target within yaw and pitch limits.
class TurretClampAngle : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::Transform> goal;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> head;
    float leftAngle = -30.0f;
    float rightAngle = 30.0f;
    float bottomAngle = -30.0f;
    float upAngle = 30.0f;
    float speed = 10.0f;
    // The running rotations (start as no turn).
    engine::Quaternion xRot = engine::Quaternion::identity;
    engine::Quaternion yRot = engine::Quaternion::identity;

    void Update() override;
    engine::Quaternion UpdateRotationX(const engine::Vector3& point);
    engine::Quaternion UpdateRotationY(const engine::Vector3& point);

private:
    bool warned_ = false;
};

}  // namespace Tessor
