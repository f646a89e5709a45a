/*
 * Moves a value smoothly towards a target over repeated calls, carrying the velocity in the
 * caller's variable. The angle version only picks the nearest equivalent target and leaves the
 * rest to SmoothDamp.
 */
#include "Engine/Math/Mathf.h"

namespace engine {

// Critically damped spring (exponential decay approximated by a Taylor expansion that stays stable
// for any step), clamped so the result never passes the target.
float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float deltaTime, float maxSpeed) {
    // Keeps the division below finite for a zero or negative smoothTime.
    smoothTime = Max(0.0001f, smoothTime);
    if (deltaTime <= 0.0f) return current;
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed; the working target moves closer to match.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Rising and ending above the target, or falling and ending at or below it, snaps to the
    // target with zero velocity.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                             float deltaTime, float maxSpeed) {
    // From 350 to 10 the target becomes 370, so the result may leave 0..360.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, deltaTime, maxSpeed);
}

}  // namespace engine
