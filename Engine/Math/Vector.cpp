/*
 * Holds the vector operations that need trigonometry, damping or fallback axes. Slerp and
 * RotateTowards split their inputs into length and unit direction, change the two separately and
 * multiply them back together. Both switch to straight-line movement when either input is nearly
 * zero, since it then has no direction to turn. AnyPerpendicular supplies an axis where a cross
 * product would vanish.
 */
#include <cmath>

#include "Engine/Math/Mathf.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"

namespace engine {

namespace {

// Some unit vector perpendicular to unit vector v.
Vector3 AnyPerpendicular(const Vector3& v) {
    // The squared length of this product is 1 - v.x * v.x, so it vanishes only along the x axis,
    // where up works instead.
    Vector3 p = Vector3::Cross(v, Vector3::right);
    if (p.sqrMagnitude() < 1e-6f) p = Vector3::Cross(v, Vector3::up);
    return p.normalized();
}

// Rotates unit vector v by angle radians about unit axis (perpendicular to v).
Vector3 RotatePerpendicular(const Vector3& v, const Vector3& axis, float angle) {
    // Rodrigues' formula without its Dot(axis, v) term, which drops out only because the axis is
    // perpendicular to v.
    return v * std::cos(angle) + Vector3::Cross(axis, v) * std::sin(angle);
}

}  // namespace

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                            float smoothTime, float deltaTime, float maxSpeed) {
    Vector3 vel(currentVelocity);
    Vector3 out =
        Vector3::SmoothDamp(Vector3(current), Vector3(target), vel, smoothTime, deltaTime, maxSpeed);
    // The 3D call updated a copy, so the velocity must be written back for the next step.
    currentVelocity = Vector2(vel);
    return Vector2(out);
}

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    float ma = a.magnitude();
    float mb = b.magnitude();
    if (ma < 1e-6f || mb < 1e-6f) return LerpUnclamped(a, b, t);
    Vector3 na = a / ma;
    Vector3 nb = b / mb;
    // Length is interpolated apart from direction: lengths 2 and 4 at t = 0.5 give 3.
    float length = ma + (mb - ma) * t;
    float dot = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
    float angle = std::acos(dot);
    if (angle < 1e-5f) return LerpUnclamped(na, nb, t).normalized() * length;
    Vector3 axis = dot < -1.0f + 1e-6f ? AnyPerpendicular(na) : Cross(na, nb).normalized();
    return RotatePerpendicular(na, axis, angle * t) * length;
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    float mc = current.magnitude();
    float mt = target.magnitude();
    if (mc < 1e-6f || mt < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
    Vector3 nc = current / mc;
    Vector3 nt = target / mt;
    float length = Mathf::MoveTowards(mc, mt, maxMagnitudeDelta);
    float dot = Mathf::Clamp(Dot(nc, nt), -1.0f, 1.0f);
    float angle = std::acos(dot);
    // Turn by at most the remaining angle, and (turning away) at most to the opposite direction.
    float turn = Mathf::Clamp(maxRadiansDelta, angle - Mathf::PI, angle);
    if (angle < 1e-6f) {
        // Aligned directions define no turning plane, so turning away (negative turn) uses an
        // arbitrary one.
        if (turn >= 0.0f) return nt * length;
        return RotatePerpendicular(nc, AnyPerpendicular(nc), turn) * length;
    }
    Vector3 axis = dot < -1.0f + 1e-6f ? AnyPerpendicular(nc) : Cross(nc, nt).normalized();
    return RotatePerpendicular(nc, axis, turn) * length;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    if (deltaTime <= 0.0f) return current;
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: x = 1 gives 1 / 2.715, about 0.368.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 originalTarget = target;
    // Shortening the offset limits the speed; the overshoot test below still needs the unshortened
    // target.
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    Vector3 clampedTarget = current - change;
    Vector3 temp = (currentVelocity + change * omega) * deltaTime;
    currentVelocity = (currentVelocity - temp * omega) * decay;
    Vector3 output = clampedTarget + (change + temp) * decay;
    // Never pass the target.
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        currentVelocity = Vector3::zero;
    }
    return output;
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    normal.Normalize();
    if (normal.sqrMagnitude() == 0.0f) normal = Vector3::right;
    tangent = ProjectOnPlane(tangent, normal).normalized();
    if (tangent.sqrMagnitude() == 0.0f) tangent = AnyPerpendicular(normal);
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal) {
    OrthoNormalize(normal, tangent);
    // Tangent is already perpendicular to normal, so the second projection does not bring back any
    // normal component.
    binormal = ProjectOnPlane(ProjectOnPlane(binormal, normal), tangent).normalized();
    if (binormal.sqrMagnitude() == 0.0f) binormal = Cross(normal, tangent).normalized();
}

}  // namespace engine
