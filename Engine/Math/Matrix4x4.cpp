/*
 * Builds, combines, inverts and takes apart 4x4 transforms. Elements are stored column by column,
 * so (row, col) is m[col * 4 + row], and vectors are columns multiplied on the right. That puts
 * the translation in m[12], m[13] and m[14], and the images of the x, y and z axes in the first
 * three columns. The builders fill this layout, and lossyScale and rotation read it back, so a
 * change of layout must be made in all of them together.
 */
#include "Engine/Math/Matrix4x4.h"

#include <cmath>

namespace engine {

Vector4 Matrix4x4::GetColumn(int col) const {
    if (col < 0 || col > 3) throw std::out_of_range("Invalid column index");
    // A column is contiguous: column 3 is m[12] to m[15].
    return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]};
}

Vector4 Matrix4x4::GetRow(int row) const {
    if (row < 0 || row > 3) throw std::out_of_range("Invalid row index");
    // A row is read with a stride of 4: row 1 is m[1], m[5], m[9] and m[13].
    return {m[row], m[4 + row], m[8 + row], m[12 + row]};
}

void Matrix4x4::SetColumn(int col, const Vector4& v) {
    if (col < 0 || col > 3) throw std::out_of_range("Invalid column index");
    for (int r = 0; r < 4; ++r) m[col * 4 + r] = v[r];
}

void Matrix4x4::SetRow(int row, const Vector4& v) {
    if (row < 0 || row > 3) throw std::out_of_range("Invalid row index");
    for (int c = 0; c < 4; ++c) m[c * 4 + row] = v[c];
}

// Transforms p as a point with w = 1 and divides by the resulting w, which projection matrices
// need. When that w is 0 the result is the zero vector rather than infinities.
Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const Matrix4x4& a = *this;
    float x = a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3);
    float y = a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3);
    float z = a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3);
    float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
    float inv = w != 0.0f ? 1.0f / w : 0.0f;
    return {x * inv, y * inv, z * inv};
}

// Skips the bottom row and the divide. It agrees with MultiplyPoint only when the bottom row is 0,
// 0, 0, 1, as in the matrices TRS builds; with a projection matrix the result lacks the
// perspective divide.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

// Leaves out column 3, so directions are rotated and scaled but not moved. The length changes with
// the scale.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    const Matrix4x4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

// Cofactor expansion in double (the matrices of deep hierarchies get badly conditioned in float).
Matrix4x4 Matrix4x4::inverse() const {
    double a[16], inv[16];
    for (int i = 0; i < 16; ++i) a[i] = m[i];
    // inv collects the adjugate, the transposed cofactors, and is divided by the determinant only
    // at the end. Each entry is the signed determinant of the 3x3 block left after striking out
    // one row and one column, written as six products.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column, a[0] to a[3], reusing the cofactors already held in inv[0],
    // inv[4], inv[8] and inv[12].
    double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // A singular matrix, or one whose determinant overflows or is NaN, gives the zero matrix
    // instead of an exception. The test is for exactly 0, so a nearly singular matrix still yields
    // an inverse with very large entries.
    if (det == 0.0 || !std::isfinite(det)) return zero;
    Matrix4x4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i] / det);
    return r;
}

// Computes the same four first-column cofactors as inverse(), named after their inv index. The
// leading cast makes each product run in double; only the final sum is narrowed to float.
float Matrix4x4::determinant() const {
    const float* a = m;
    double c0 = double(a[5]) * a[10] * a[15] - double(a[5]) * a[11] * a[14] - double(a[9]) * a[6] * a[15] +
                double(a[9]) * a[7] * a[14] + double(a[13]) * a[6] * a[11] - double(a[13]) * a[7] * a[10];
    double c4 = -double(a[4]) * a[10] * a[15] + double(a[4]) * a[11] * a[14] + double(a[8]) * a[6] * a[15] -
                double(a[8]) * a[7] * a[14] - double(a[12]) * a[6] * a[11] + double(a[12]) * a[7] * a[10];
    double c8 = double(a[4]) * a[9] * a[15] - double(a[4]) * a[11] * a[13] - double(a[8]) * a[5] * a[15] +
                double(a[8]) * a[7] * a[13] + double(a[12]) * a[5] * a[11] - double(a[12]) * a[7] * a[9];
    double c12 = -double(a[4]) * a[9] * a[14] + double(a[4]) * a[10] * a[13] + double(a[8]) * a[5] * a[14] -
                 double(a[8]) * a[6] * a[13] - double(a[12]) * a[5] * a[10] + double(a[12]) * a[6] * a[9];
    return static_cast<float>(a[0] * c0 + a[1] * c4 + a[2] * c8 + a[3] * c12);
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
    return r;
}

// Inherits the comparison used by operator== below, so it is as strict as Vector4's inequality.
bool Matrix4x4::isIdentity() const { return *this == identity; }

namespace {
// Determinant of the upper-left 3x3 part, which holds rotation and scale. A negative value means
// the transform mirrors space.
float Det3(const Matrix4x4& a) {
    return a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) -
           a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
           a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
}
}  // namespace

// Takes the length of each axis column as its scale. Lengths lose the sign, and the matrix cannot
// tell which axis was mirrored, so a mirroring is reported on x: a scale of (1, -2, 3) comes back
// as (-1, 2, 3). Two negative axes cancel and come back positive.
Vector3 Matrix4x4::lossyScale() const {
    Vector3 s(Vector3(m[0], m[1], m[2]).magnitude(), Vector3(m[4], m[5], m[6]).magnitude(),
              Vector3(m[8], m[9], m[10]).magnitude());
    if (Det3(*this) < 0.0f) s.x = -s.x;
    return s;
}

Quaternion Matrix4x4::rotation() const {
    Vector3 c0(m[0], m[1], m[2]), c1(m[4], m[5], m[6]), c2(m[8], m[9], m[10]);
    if (Det3(*this) < 0.0f) c0 = -c0;
    // Orthonormalise (Gram-Schmidt) so scale and slight shear do not leak into the rotation.
    Vector3 f = c2.normalized();
    // With the z axis collapsed there is no forward direction to build a rotation from.
    if (f.sqrMagnitude() == 0.0f) return Quaternion::identity;
    Vector3 u = Vector3::ProjectOnPlane(c1, f).normalized();
    // The y axis is zero or parallel to forward, so only the forward direction can be used.
    if (u.sqrMagnitude() == 0.0f) return Quaternion::LookRotation(f);
    return Quaternion::LookRotation(f, u);
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
    Matrix4x4 r = identity;
    r.m[12] = v.x;
    r.m[13] = v.y;
    r.m[14] = v.z;
    return r;
}

// Expects a unit quaternion; any other length distorts the axes. For 90 degrees about z, z and w
// are both about 0.707, so r(0, 0) is 0 and r(1, 0) is 1: the x axis turns into y.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 r = identity;
    r(0, 0) = 1 - 2 * (y * y + z * z);
    r(0, 1) = 2 * (x * y - w * z);
    r(0, 2) = 2 * (x * z + w * y);
    r(1, 0) = 2 * (x * y + w * z);
    r(1, 1) = 1 - 2 * (x * x + z * z);
    r(1, 2) = 2 * (y * z - w * x);
    r(2, 0) = 2 * (x * z - w * y);
    r(2, 1) = 2 * (y * z + w * x);
    r(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
    Matrix4x4 r = identity;
    r.m[0] = v.x;
    r.m[5] = v.y;
    r.m[10] = v.z;
    return r;
}

// Equals Translate * Rotate * Scale without the two full products: a point is scaled, then
// rotated, then moved.
Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale) {
    Matrix4x4 r = Rotate(rot);
    // Scaling on the right multiplies whole columns, so each column takes one component of scale.
    // Multiplying rows instead would apply the scale after the rotation.
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= scale.x;
        r(row, 1) *= scale.y;
        r(row, 2) *= scale.z;
    }
    r.m[12] = pos.x;
    r.m[13] = pos.y;
    r.m[14] = pos.z;
    return r;
}

// fovDeg is the full vertical angle; aspect narrows or widens x only. The view looks down -z and
// depth maps to -1..1. With zNear = 1 and zFar = 3, r(2, 2) is -2 and r(2, 3) is -3, so z = -1
// gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1. Equal planes or a zero aspect divide by zero.
Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
    float f = 1.0f / std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (zFar + zNear) / (zNear - zFar);
    r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    // Copies -z into w, so the later divide by w shrinks distant points.
    r(3, 2) = -1.0f;
    return r;
}

// Maps the box to -1..1 on each axis, with no perspective because w stays 1. For left = 0 and
// right = 10 the x scale is 0.2 and the offset -1, so 0 goes to -1 and 10 to 1. The z scale is
// negative because zNear and zFar are distances along -z. Opposite sides must differ.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r = identity;
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = -2.0f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

// Gives the placement of an object at eye turned towards target. It is not a view matrix; that
// takes the inverse.
Matrix4x4 Matrix4x4::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
    return TRS(eye, Quaternion::LookRotation(target - eye, up), Vector3::one);
}

// In the product b acts on a vector first, then a, so a parent transform belongs on the left.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            r(row, col) =
                a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) + a(row, 3) * b(3, col);
    return r;
}

// Keeps the resulting w and does not divide by it, unlike MultiplyPoint. A w of 0 ignores the
// translation.
Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
            a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

// Compares column by column with Vector4's inequality, so any tolerance applies to a column as a
// whole, not to single elements.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int c = 0; c < 4; ++c)
        if (a.GetColumn(c) != b.GetColumn(c)) return false;
    return true;
}

}  // namespace engine
