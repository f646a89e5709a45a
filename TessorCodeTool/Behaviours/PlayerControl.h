#pragma once
// A physics-driven character on foot: keyboard walking with an acceleration
// limit along the ground's slope, a run key (left Shift), jumps from the ground
// and a limited number in the air (Space), and a facing that eases toward the
// input direction turned by the camera's yaw. Input is read every frame; the
// body's velocity is computed and written every physics step from the ground
// contacts gathered since the step before. The body's rotation is frozen: the
// controller alone turns the character, so it stays upright on slopes.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Physics/Rigidbody.h"

namespace Tessor {

// A character on foot driven through its rigid body: walking, running and jumps, facing the camera-turned input.
class PlayerControl : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // Walking speed, units per second.
    float maxSpeed = 10.0f;
    // Added to maxSpeed while left Shift is held.
    float shiftSpeed = 10.0f;
    // Greatest change of ground-plane speed per second.
    float maxAcceleration = 10.0f;
    // Height of a jump, units.
    float jumpHeight = 2.0f;
    // Jumps allowed while not touching ground.
    int maxAirJumps = 0;
    // Steepest slope, degrees, that counts as ground.
    float maxGroundAngle = 25.0f;
    // Whether ImmediatelyMoveSus acts.
    bool isSubSpeed = false;
    // Shows the desired and actual velocity on the debug overlay.
    bool isDebug = false;
    // Working velocity of the current physics step.
    engine::Vector3 velocity;
    // Velocity asked for by the input.
    engine::Vector3 desiredVelocity;
    // Smoothed input, length at most 1.
    engine::Vector2 playerInput;
    // Unsmoothed input.
    engine::Vector2 playerRawInput;
    // Sum (then mean direction) of the ground normals touched since the last step.
    engine::Vector3 contactNormal;
    // A jump was asked for since the last physics step.
    bool desiredJump = false;
    // The moved body; its own object's when not set.
    engine::Ref<engine::Rigidbody> body;
    // Jumps made since last on the ground.
    int jumpPhase = 0;
    // Ground contacts since the last step.
    int groundContactCount = 0;
    // Least normal y that counts as ground: cos(maxGroundAngle).
    float minGroundDotProduct = 0.0f;
    // Running turn rate of the smoothed facing.
    float turnSmotthVelocity = 2.0f;
    // Smoothing time of the facing, seconds.
    float smoothRotateTime = 0.5f;
    // Camera whose yaw turns the input direction for the facing (may be empty).
    engine::Ref<engine::Transform> playerCamera;

    bool OnGround() const { return groundContactCount > 0; }

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    // A contact counts as ground in the step it begins as well as in the steps
    // it stays, so the first step after landing is on the ground.
    void OnCollisionEnter(const engine::Collision& collision) override { EvaluateCollision(collision); }
    void OnCollisionStay(const engine::Collision& collision) override { EvaluateCollision(collision); }
    // Computes minGroundDotProduct again after a designer value changed.
    void OnValidate();

    void SmoothMoveUpdate();
    void ControlRotate();
    void SmoothMoveFixed();
    void Jump();
    void EvaluateCollision(const engine::Collision& collision);
    engine::Vector3 ProjectOnContactPlane(const engine::Vector3& v) const;
    void ClearState();
    void ImmediatelyMoveSus();

private:
    void UpdateState();
    void AdjustVelocity();
};

}  // namespace Tessor
