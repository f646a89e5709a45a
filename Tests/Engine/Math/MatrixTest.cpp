/*
 * Pins down the conventions of Matrix4x4: storage order, order of multiplication, composition from
 * position, rotation and scale, and the clip range of projections. The shared poses go through TRS
 * and are then checked against the inverse, against the same transform done with a quaternion, and
 * against the parts read back. Changing one convention, such as column-major storage, breaks
 * several of these tests together.
 */
#include <gtest/gtest.h>

#include "Engine/Math/Matrix4x4.h"

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;

namespace {

// Compares cell by cell with a tolerance, since a product with an inverse gathers rounding error,
// and names the row and column that differ.
void ExpectNearMatrix(const Matrix4x4& a, const Matrix4x4& b, float tol = 1e-4f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a(r, c), b(r, c), tol) << "(" << r << "," << c << ")";
}

struct Pose {
    Vector3 pos;
    Vector3 euler;
    Vector3 scale;
};

// The poses cover no rotation, a general one, a pitch of exactly 90 with uneven scale, and a
// mirrored x axis. No scale is zero, so each matrix has an inverse.
const Pose kPoses[] = {
    {{1, 2, 3}, {0, 0, 0}, {1, 1, 1}},
    {{-5, 0.5f, 10}, {30, 45, 60}, {2, 2, 2}},
    {{0, 0, 0}, {90, 0, 0}, {1, 3, 0.5f}},
    {{100, -20, 7}, {-15, 200, 5}, {-1, 2, 1}},
};

}  // namespace

TEST(Matrix4x4, StorageIsColumnMajor) {
    // Element (r, c) is stored at r + 4 * c, so the translation in column 3 fills m[12] to m[14].
    Matrix4x4 t = Matrix4x4::Translate(Vector3(1, 2, 3));
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_EQ(t.GetColumn(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(t.GetRow(0), Vector4(1, 0, 0, 1));
    Matrix4x4 s;
    s.SetColumn(1, Vector4(1, 2, 3, 4));
    EXPECT_EQ(s(2, 1), 3.0f);
    s.SetRow(3, Vector4(5, 6, 7, 8));
    EXPECT_EQ(s.m[3 + 4 * 2], 7.0f);
    EXPECT_THROW(s.GetColumn(4), std::out_of_range);
}

TEST(Matrix4x4, TRSTimesInverseIsIdentity) {
    for (const Pose& p : kPoses) {
        Matrix4x4 m = Matrix4x4::TRS(p.pos, Quaternion::Euler(p.euler), p.scale);
        ExpectNearMatrix(m * m.inverse(), Matrix4x4::identity);
        ExpectNearMatrix(m.inverse() * m, Matrix4x4::identity);
        // Rotation and translation leave the determinant alone, so it is the product of the
        // scales: 8 for the second pose, -2 for the mirrored one.
        EXPECT_NEAR(m.determinant(), p.scale.x * p.scale.y * p.scale.z, 1e-3f);
    }
    // A zero scale flattens an axis and can't be undone; the zero matrix is the answer for that.
    EXPECT_EQ(Matrix4x4::Scale(Vector3(1, 0, 1)).inverse(), Matrix4x4::zero);
}

TEST(Matrix4x4, MultiplyPointMatchesTransformComposition) {
    // Parent and child poses: world = parent.TRS * child.TRS, like a transform hierarchy.
    Matrix4x4 parent = Matrix4x4::TRS(Vector3(10, 0, 0), Quaternion::Euler(0, 90, 0), Vector3(2, 2, 2));
    Matrix4x4 child = Matrix4x4::TRS(Vector3(0, 0, 1), Quaternion::identity, Vector3::one);
    Vector3 world = (parent * child).MultiplyPoint3x4(Vector3::zero);
    // The child's local (0,0,1) is scaled to 2 and turned to +x by the parent's yaw.
    EXPECT_EQ(world, Vector3(12, 0, 0));
    for (const Pose& p : kPoses) {
        Quaternion q = Quaternion::Euler(p.euler);
        Matrix4x4 m = Matrix4x4::TRS(p.pos, q, p.scale);
        Vector3 local(0.5f, -1.5f, 2.0f);
        // The expected point is built without a matrix, in the order TRS must follow: scale,
        // rotate, then move.
        Vector3 expected = p.pos + q * Vector3::Scale(p.scale, local);
        EXPECT_EQ(m.MultiplyPoint3x4(local), expected);
        EXPECT_EQ(m.MultiplyPoint(local), expected);
        // A vector is a direction with length, so the position must not be added.
        EXPECT_EQ(m.MultiplyVector(local), q * Vector3::Scale(p.scale, local));
        EXPECT_EQ(m.inverse().MultiplyPoint3x4(expected), local);
    }
}

TEST(Matrix4x4, DecomposesPositionRotationScale) {
    for (const Pose& p : kPoses) {
        Quaternion q = Quaternion::Euler(p.euler);
        Matrix4x4 m = Matrix4x4::TRS(p.pos, q, p.scale);
        EXPECT_EQ(m.GetPosition(), p.pos);
        // A mirrored matrix doesn't record which axis was flipped. The sign is expected on x,
        // which is where the last pose has it.
        EXPECT_EQ(m.lossyScale(), p.scale);
        EXPECT_EQ(m.rotation(), q);
    }
}

TEST(Matrix4x4, TransposeAndProductOrder) {
    Matrix4x4 t = Matrix4x4::Translate(Vector3(1, 0, 0));
    Matrix4x4 r = Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0));
    // t * r rotates first, then moves.
    EXPECT_EQ((t * r).MultiplyPoint(Vector3::forward), Vector3(2, 0, 0));
    // Here the move comes first: (0,0,1) becomes (1,0,1), and the yaw then turns +x to -z and +z
    // to +x.
    EXPECT_EQ((r * t).MultiplyPoint(Vector3::forward), Vector3(1, 0, -1));
    EXPECT_EQ(r.transpose(), r.inverse());
    EXPECT_EQ(t.transpose().transpose(), t);
}

TEST(Matrix4x4, PerspectiveMapsNearAndFarToClipRange) {
    Matrix4x4 p = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.5f, 100);
    // OpenGL convention: the view looks down -z; near maps to -1, far to +1.
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, -0.5f)).z, -1.0f, 1e-4f);
    // MultiplyPoint has to divide by w for this to hold, as depth in a perspective projection
    // isn't linear.
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, -100)).z, 1.0f, 1e-4f);
    // The top edge of the view at distance d is at d * tan(30 deg).
    float d = 10.0f;
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0, d * std::tan(30.0f * 0.0174532925f), -d)).y, 1.0f, 1e-4f);
    Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0.1f, 10);
    // This is the right, bottom, near corner of the box, and the next check takes the opposite
    // corner.
    EXPECT_EQ(o.MultiplyPoint(Vector3(2, -1, -0.1f)), Vector3(1, -1, -1));
    EXPECT_EQ(o.MultiplyPoint(Vector3(-2, 1, -10)), Vector3(-1, 1, 1));
}

TEST(Matrix4x4, LookAtPointsForwardAtTarget) {
    Vector3 eye(1, 2, 3), target(4, 2, -1);
    Matrix4x4 m = Matrix4x4::LookAt(eye, target, Vector3::up);
    EXPECT_EQ(m.GetPosition(), eye);
    EXPECT_EQ(m.MultiplyVector(Vector3::forward), (target - eye).normalized());
    // The offset to the target is (3, 0, -4), of length 5, so five units along local forward land
    // on it.
    EXPECT_EQ(m.MultiplyPoint3x4(Vector3(0, 0, 5)), target);
}
