#pragma once
// A wheel on a suspension. Each physics step it casts a ray from its centre
// along its object's down direction, suspensionDistance + radius long; on
// ground it pushes the body with a spring-damper force along its up direction
// at the wheel's centre, grips sideways, drives (motorTorque) and brakes.
//
// Suspension: the extension e (0 = fully compressed, suspensionDistance = fully
// extended) is hit distance − radius. The spring pushes with
//   spring * (targetPosition * suspensionDistance − e) − damper * de/dt
// (never pulling), so a body of weight W on n equal wheels rests at
// e = targetPosition * suspensionDistance − W / (n * spring).
#include "Engine/Physics/Collider.h"

namespace engine {

// The spring and damper of a wheel's suspension.
struct JointSpring {
    float spring = 35000.0f;
    float damper = 4500.0f;
    // Rest point along the suspension: 0 fully compressed, 1 fully extended.
    float targetPosition = 0.5f;
};

// Tyre grip: the force is stiffness * extremumValue * load at most (a simple
// slip-limited model; the other curve points shape nothing more here).
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
};

// Where a wheel touches the ground.
struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;
    Vector3 sidewaysDir;
    float force = 0.0f;  // suspension force magnitude
    float forwardSlip = 0.0f;
    float sidewaysSlip = 0.0f;
    Collider* collider = nullptr;
};

// A wheel on a suspension, cast as a ray each step.
class WheelCollider : public Collider {
    RTTR_ENABLE(Collider)
public:
    WheelCollider();
    ~WheelCollider() override;

    Vector3 center = Vector3::zero;
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    float mass = 20.0f;
    float wheelDampingRate = 0.25f;
    float forceAppPointDistance = 0.0f;
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    // Degrees about the wheel's up axis.
    float steerAngle = 0.0f;

    bool isGrounded() const { return grounded_; }
    // False (hit left untouched) when not grounded.
    bool GetGroundHit(WheelHit& hit) const;
    // World position of the wheel's centre along the suspension, and its rotation
    // with steering and spin.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    float rpm() const { return rpm_; }
    // Current suspension extension (see above).
    float suspensionExtension() const { return extension_; }

    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    bool UsesShape() const override { return false; }
    Vector3 shapeCenter() const override { return center; }

    // Internal: one physics step of `dt` seconds (called by the world before it steps).
    void Simulate(float dt);
    // The same with the wheel's body and the number of wheels on that body
    // already known (the world finds them once for all its wheels).
    void Simulate(float dt, Rigidbody* body, int wheelsOnBody);
    // The ends of the ray the next step casts for this wheel (down along its up axis).
    void RayEnds(Vector3& from, Vector3& to) const;

private:
    bool grounded_ = false;
    WheelHit hit_;
    float extension_ = 0.0f;
    float lastExtension_ = -1.0f;
    float rpm_ = 0.0f;
    float spinDegrees_ = 0.0f;
};

}  // namespace engine
