#pragma once

#include <stdexcept>

#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Math/Vector4.h"

namespace engine {

// 4x4 float matrix, column-major storage (m[col * 4 + row], the layout OpenGL uploads as is);
// (row, col) indexes it. Points are column vectors: M * p, so A * B applies B first.
//
// Projection convention: Perspective and Ortho build OpenGL clip-space matrices (depth -1..1) for a
// right-handed view space that looks down -z. The camera's world-to-view matrix is therefore the
// inverse of its world transform followed by a flip of z (Scale(1, 1, -1)), since the engine's world
// is left-handed and cameras look down +z.
struct Matrix4x4 {
    float m[16] = {};

    constexpr Matrix4x4() = default;
    // From four columns.
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w, c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

    static const Matrix4x4 identity;
    static const Matrix4x4 zero;

    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    // Flat index into the column-major array (0..15).
    float& operator[](int i) {
        if (i < 0 || i > 15) throw std::out_of_range("Invalid matrix index");
        return m[i];
    }
    float operator[](int i) const { return const_cast<Matrix4x4&>(*this)[i]; }
    const float* data() const { return m; }

    Vector4 GetColumn(int col) const;
    Vector4 GetRow(int row) const;
    void SetColumn(int col, const Vector4& v);
    void SetRow(int row, const Vector4& v);

    // Full transform with perspective divide by w (a point mapped to w == 0 gives zero, not inf/NaN).
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine transform (ignores the bottom row): faster for TRS matrices.
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    // Upper 3x3 only (directions: no translation).
    Vector3 MultiplyVector(const Vector3& v) const;

    // Inverse; the zero matrix when singular.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    bool isIdentity() const;

    // Translation part.
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    // Rotation of the upper 3x3 after removing scale (a mirrored matrix flips x first).
    Quaternion rotation() const;
    // Lengths of the basis columns; x is negative for a mirrored matrix. Lossy under shear.
    Vector3 lossyScale() const;

    // Translate(pos) * Rotate(rot) * Scale(scale).
    static Matrix4x4 TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale);
    void SetTRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale) {
        *this = TRS(pos, rot, scale);
    }
    static Matrix4x4 Translate(const Vector3& v);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& v);
    // See the projection convention above. fovDeg is the vertical field of view.
    static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Object transform placed at eye whose forward (+z) points at target, up as near to up as possible
    // (TRS(eye, LookRotation(target - eye, up), one)). Invert it for a view matrix.
    static Matrix4x4 LookAt(const Vector3& eye, const Vector3& target, const Vector3& up);
    static Matrix4x4 Inverse(const Matrix4x4& a) { return a.inverse(); }
    static Matrix4x4 Transpose(const Matrix4x4& a) { return a.transpose(); }
    static float Determinant(const Matrix4x4& a) { return a.determinant(); }
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, const Vector4& v);
// Column by column, approximate like Vector4.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

inline const Matrix4x4 Matrix4x4::identity{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
inline const Matrix4x4 Matrix4x4::zero{};

}  // namespace engine
