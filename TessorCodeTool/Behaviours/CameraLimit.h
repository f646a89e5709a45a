#pragma once
// Turns and moves a target (usually a camera or its pivot) from mouse or touch
// drags. The drags add up; a sum that reaches a limit (the limits are
// exclusive) is put back and that step's change dropped, so the target stops
// turning at the limit. On phones the input is the touch list.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"
#include "TessorCode/Utility/WarnOnce.h"

namespace Tessor {

// Turns and moves a camera (or its pivot) from drags, stopping at designer limits.
class CameraLimit : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // The object turned and moved.
    engine::Ref<engine::Transform> limitTarget;
    // Move limitTarget toward curPos.
    bool isLimitPosition = false;
    // Turn limitTarget toward the accumulated angles.
    bool isLimitRotation = true;
    // Run every frame.
    bool isUpdate = false;
    // Show the step values on the debug overlay.
    bool isDebug = false;
    // Limits of the accumulated vertical input.
    int yMinLimit = -20;
    int yMaxLimit = 80;
    // Limits of the accumulated horizontal input.
    int xMinLimit = -20;
    int xMaxLimit = 80;
    // Input scale per second.
    float xSpeed = 30.0f;
    float ySpeed = 30.0f;
    // Fraction of the way to curPos moved per step.
    float slerpValue = 0.1f;
    // Accumulated horizontal and vertical input.
    float addUpX = 0.0f;
    float addUpY = 0.0f;
    float oldX = 0.0f;
    float oldY = 0.0f;
    engine::Quaternion curRot = engine::Quaternion::identity;
    // Goal position of limitTarget (taken from the target at its first change).
    engine::Vector3 curPos;
    bool isMouseInput = false;
    bool isTouchInput = false;
    // Last computed goal angles (pitch, yaw).
    engine::Vector2 interpolation;
    // Rate of the turn toward the goal angles.
    float rotateSpeed = 0.5f;
    // Touch dead zone, screen pixels.
    float ignoreDistance = 0.1f;
    // Last touch position used.
    engine::Vector2 lastPos;
    // Goal angles (pitch, yaw), degrees.
    engine::Vector2 lastRot;
    // lastRot holds goal angles.
    bool isSetLastRot = false;

    void Awake() override;
    void Update() override;

    void Rotate();
    void CalCamera();
    void ApplyChange(float x, float y);
    void LerpRot();
    // outX/outY: x and y, or 0 where the step would reach a limit. With isUse,
    // positive results are added to the sums.
    void CanRotation(float x, float y, bool isUse, float& outX, float& outY);
    void ClearLastOperation();
    void ClearOperationData();

private:
    WarnOnce warnMissing_;
    // curPos has been taken from the target (at its first change).
    bool hasCurPos_ = false;
    // lastPos holds the place of the finger now down.
    bool hasTouchPos_ = false;
};

}  // namespace Tessor
