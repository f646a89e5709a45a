#include "Engine/Math/Quaternion.h"

#include <cmath>

namespace engine {

namespace {

// Quaternion of an orthonormal rotation matrix given by rows (Shepperd's method: pick the largest
// diagonal term so the square root is well conditioned).
Quaternion FromMatrix(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
                      double m21, double m22) {
    double x, y, z, w;
    double trace = m00 + m11 + m22;
    if (trace > 0.0) {
        double s = std::sqrt(trace + 1.0) * 2.0;
        w = 0.25 * s;
        x = (m21 - m12) / s;
        y = (m02 - m20) / s;
        z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        w = (m21 - m12) / s;
        x = 0.25 * s;
        y = (m01 + m10) / s;
        z = (m02 + m20) / s;
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        w = (m02 - m20) / s;
        x = (m01 + m10) / s;
        y = 0.25 * s;
        z = (m12 + m21) / s;
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        w = (m10 - m01) / s;
        x = (m02 + m20) / s;
        y = (m12 + m21) / s;
        z = 0.25 * s;
    }
    return Quaternion(float(x), float(y), float(z), float(w)).normalized();
}

// Degrees wrapped into [0, 360) after rounding to float.
float Wrap360(double radians) {
    double deg = std::fmod(radians * (180.0 / 3.14159265358979323846), 360.0);
    if (deg < 0.0) deg += 360.0;
    float f = static_cast<float>(deg);
    return f >= 360.0f ? 0.0f : f;
}

}  // namespace

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity;
    float half = angleDeg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

namespace {

// AngleAxis about one of the unit axes. An angle of +0 gives (+0, +0, +0, 1),
// the identity, bit for bit what AngleAxis works out (sin +0 = +0, cos +0 = 1,
// each axis component times +0 is +0), without the sine and cosine.
Quaternion EulerFactor(float angleDeg, const Vector3& axis) {
    if (angleDeg == 0.0f && !std::signbit(angleDeg)) return Quaternion::identity;
    return Quaternion::AngleAxis(angleDeg, axis);
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    return EulerFactor(y, Vector3::up) * EulerFactor(x, Vector3::right) * EulerFactor(z, Vector3::forward);
}

// R = Ry(b) Rx(a) Rz(c) has m12 = -sin a, (m02, m22) = cos a (sin b, cos b), (m10, m11) = cos a (sin c, cos
// c). Near the poles (cos a ~ 0) b and c taken separately lose all precision while only b -+ c matters, so c
// is taken from Rx(a)^T Ry(b)^T R once a and b are known: whatever error b carries, c absorbs it and the
// rebuilt rotation stays exact.
Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
    double m00 = 1 - 2 * (qy * qy + qz * qz), m01 = 2 * (qx * qy - qw * qz), m02 = 2 * (qx * qz + qw * qy);
    double m10 = 2 * (qx * qy + qw * qz), m11 = 1 - 2 * (qx * qx + qz * qz), m12 = 2 * (qy * qz - qw * qx);
    double m20 = 2 * (qx * qz - qw * qy), m21 = 2 * (qy * qz + qw * qx), m22 = 1 - 2 * (qx * qx + qy * qy);

    double cosA = std::sqrt(0.5 * (m10 * m10 + m11 * m11 + m02 * m02 + m22 * m22));
    double a = std::atan2(-m12, cosA);
    // Within float noise of a pole b is meaningless: take b = 0 there and fold c into it below.
    bool pole = cosA < 1e-6;
    double b = pole ? 0.0 : std::atan2(m02, m22);
    double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    double r10 = ca * m10 + sa * (sb * m00 + cb * m20);
    double r11 = ca * m11 + sa * (sb * m01 + cb * m21);
    double c = std::atan2(r10, r11);
    if (pole) {
        // At x = +90 only y - z matters, at x = -90 only y + z: report it all as y, z = 0.
        b = sa > 0 ? -c : c;
        c = 0.0;
    }
    return {Wrap360(a), Wrap360(b), Wrap360(c)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
    Quaternion q = normalized();
    float w = Mathf::Clamp(q.w, -1.0f, 1.0f);
    angleDeg = 2.0f * std::acos(w) * Mathf::Rad2Deg;
    float s = std::sqrt(Mathf::Max(0.0f, 1.0f - w * w));
    if (s < 1e-6f) {
        angleDeg = 0.0f;
        axis = Vector3::right;
        return;
    }
    axis = Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity;
    Vector3 r = Vector3::Cross(upwards, f);
    if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward, f);
    r.Normalize();
    Vector3 u = Vector3::Cross(f, r);
    // Columns are the rotated right, up and forward axes.
    return FromMatrix(r.x, u.x, f.x, r.y, u.y, f.y, r.z, u.z, f.z);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity;
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-7f) return identity;
    if (d <= -1.0f + 1e-6f) {
        // Opposite: half a turn about any perpendicular axis.
        Vector3 axis = Vector3::Cross(a, Vector3::right);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(a, Vector3::up);
        axis.Normalize();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    Vector3 c = Vector3::Cross(a, b);
    return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    float n = Dot(q, q);
    if (n < 1e-12f) return identity;
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    float d = Mathf::Min(Mathf::Abs(Dot(a.normalized(), b.normalized())), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : Mathf::AcosExact(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion qa = a.normalized();
    Quaternion qb = b.normalized();
    float d = Dot(qa, qb);
    if (d < 0.0f) {
        d = -d;
        qb = {-qb.x, -qb.y, -qb.z, -qb.w};
    }
    float wa, wb;
    if (d > 0.9995f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        float theta = std::acos(d);
        float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quaternion(qa.x * wa + qb.x * wb, qa.y * wa + qb.y * wb, qa.z * wa + qb.z * wb,
                      qa.w * wa + qb.w * wb)
        .normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    float wa = 1.0f - t, wb = t * sign;
    return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb)
        .normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

}  // namespace engine
