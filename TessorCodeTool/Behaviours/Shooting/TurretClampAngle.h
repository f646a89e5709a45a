#pragma once
// A turret head that turns toward a target at `speed` degrees per second,
// its yaw kept within leftAngle..rightAngle and its elevation within
// bottomAngle (below, negative) ..upAngle (above) of the frame of reference `goal`.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Transform.h"
#include "TessorCode/Utility/WarnOnce.h"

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
    // Turns the running yaw (or pitch) toward `point` and returns it clamped to its limits.
    engine::Quaternion TurnToward(const engine::Vector3& point, bool pitch);
    WarnOnce warnMissing_;
};

}  // namespace Tessor
