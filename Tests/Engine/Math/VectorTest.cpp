/*
 * Checks the vector types: axis conventions, angles, normalizing, projections, limited moves,
 * blending, damping and conversions between sizes. Inputs are mostly small enough to work out by
 * hand, with zero vectors and opposite directions added where a formula would otherwise divide by
 * zero or lack an axis. Vector3 equality is approximate, as one test here shows, so == on those
 * vectors allows for rounding, while == on a single float is exact. Tests that need exact angles
 * therefore compare floats.
 */
#include <gtest/gtest.h>

#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Math/Vector4.h"

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// The three products go round the axes in one cycle; swapping the arguments of any of them flips
// the sign.
TEST(Vector3, CrossFollowsTheLeftHandedAxes) {
    EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
    EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
    EXPECT_EQ(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up);
}

TEST(Vector3, EqualityIsApproximate) {
    // A difference of about 1e-6 still counts as equal and one of 1e-4 does not, so the tolerance
    // lies between them.
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1, 2, 3.000001f));
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1, 2, 3.0001f));
}

// A right angle is exactly 90 degrees and a straight one exactly 180 on every C
// library: a view cone's edge test (angle < half the cone) depends on it.
TEST(Vector3, RightAndStraightAnglesAreExact) {
    // Made at run time: the compiler folds the angle of constants itself.
    volatile float one = 1.0f;
    // All the vectors are built from the volatile value, so the angles have to be computed by the
    // running program.
    const Vector3 forward(0, 0, one), right(one, 0, 0), back(0, 0, -one), up(0, one, 0);
    EXPECT_EQ(Vector3::Angle(forward, right), 90.0f);
    EXPECT_EQ(Vector3::Angle(up, -right), 90.0f);
    EXPECT_EQ(Vector3::Angle(forward, back), 180.0f);
    EXPECT_EQ(Vector3::SignedAngle(forward, -right, up), -90.0f);
    EXPECT_EQ(Vector2::Angle(Vector2(one, 0), Vector2(0, one)), 90.0f);
    EXPECT_EQ(Vector4::Angle(Vector4(one, 0, 0, 0), Vector4(0, 0, 0, one)), 90.0f);
}

TEST(Vector3, AnglesAndSignedAngles) {
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::right), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::back), 180.0f, 1e-4f);
    // A zero vector has no direction; its angle is reported as 0, not NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::right), 0.0f);
    // The sign is positive when the cross product of from and to points along the axis: forward x
    // right is up, so +90.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f, 1e-4f);
    // In two dimensions the counterclockwise turn, from right to up, is the positive one.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f, 1e-4f);
    EXPECT_EQ(Vector2::Perpendicular(Vector2::right), Vector2::up);
}

TEST(Vector3, NormalizeOfTinyVectorIsZero) {
    // Too short to give a reliable direction, so the result is zero and not a unit vector.
    EXPECT_EQ(Vector3(1e-7f, 0, 0).normalized(), Vector3::zero);
    EXPECT_NEAR(Vector3(3, 4, 0).normalized().magnitude(), 1.0f, 1e-6f);
    Vector3 v(0, 0, 5);
    // Normalize changes the vector itself, where normalized returns a new one.
    v.Normalize();
    EXPECT_EQ(v, Vector3::forward);
}

TEST(Vector3, ProjectReflectClampMove) {
    // The axis need not be unit length: the dot product 8 over the squared length 4 is 2, and 2 *
    // (0,2,0) is (0,4,0).
    EXPECT_EQ(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0));
    EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3::up), Vector3(3, 0, 5));
    // A zero axis gives zero, not a division by zero.
    EXPECT_EQ(Vector3::Project(Vector3(3, 4, 5), Vector3::zero), Vector3::zero);
    EXPECT_EQ(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 10, 0), 2), Vector3(0, 2, 0));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3(10, 0, 0), 3), Vector3(3, 0, 0));
    // The target is nearer than the step of 3, so the move ends on it.
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3(1, 0, 0), 3), Vector3(1, 0, 0));
    EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12));
}

TEST(Vector3, SlerpKeepsDirectionOnTheArcAndLerpsLength) {
    Vector3 mid = Vector3::Slerp(Vector3::forward, Vector3::right * 3.0f, 0.5f);
    // Length is blended apart from direction: halfway between 1 and 3 is 2. A straight blend would
    // give a shorter vector that leans towards the longer end.
    EXPECT_NEAR(mid.magnitude(), 2.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(mid, Vector3::forward), 45.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Angle(mid, Vector3::right), 45.0f, 1e-3f);
    // Opposite directions still rotate (perpendicular at half way), never pass through zero.
    Vector3 half = Vector3::Slerp(Vector3::forward, Vector3::back, 0.5f);
    // These two have no single plane to turn in, so only the length and the right angle are
    // checked, not which way it went.
    EXPECT_NEAR(half.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(half, Vector3::forward), 0.0f, 1e-5f);
}

TEST(Vector3, RotateTowardsLimitsAngleAndLength) {
    // The angle limit is in radians, here 30 degrees, and the length limit is separate: 1 grows by
    // 0.5 towards 2.
    Vector3 r = Vector3::RotateTowards(Vector3::forward, Vector3::right * 2.0f, 30.0f * 0.0174532925f, 0.5f);
    EXPECT_NEAR(Vector3::Angle(r, Vector3::forward), 30.0f, 1e-3f);
    EXPECT_NEAR(r.magnitude(), 1.5f, 1e-5f);
    EXPECT_EQ(Vector3::RotateTowards(Vector3::forward, Vector3::right, 10.0f, 10.0f), Vector3::right);
    // Turning away stops at the opposite direction.
    Vector3 away = Vector3::RotateTowards(Vector3::forward, Vector3::right, -10.0f, 0.0f);
    // Ten radians away from right would go well past left, where the turn has to end.
    EXPECT_EQ(away, Vector3::left);
}

TEST(Vector3, SmoothDampConvergesWithoutOvershoot) {
    Vector3 target(5, -2, 8);
    Vector3 value, velocity;
    float remaining = (target - value).magnitude();
    for (int i = 0; i < 400; ++i) {
        // The velocity is passed back in at each step, as the damping carries its speed from call
        // to call. 400 steps of 1/60 s are about 6.7 s, far longer than the smooth time of 0.25 s.
        value = Vector3::SmoothDamp(value, target, velocity, 0.25f, 1.0f / 60.0f);
        float now = (target - value).magnitude();
        // The distance may never grow, apart from rounding.
        ASSERT_LE(now, remaining + 1e-5f);
        // Measured along the target's direction, the value must not pass the target; a negative
        // product would mean overshoot.
        ASSERT_GE(Vector3::Dot(target - value, target), -1e-4f);
        remaining = now;
    }
    EXPECT_EQ(value, target);
}

TEST(Vector3, ConversionsBetweenSizes) {
    // Going down in size drops the last components, and going up fills z with 0 unless a value is
    // given, as with the w of 1 below.
    Vector2 flat(Vector3(1, 2, 3));
    EXPECT_EQ(flat, Vector2(1, 2));
    EXPECT_EQ(Vector3(Vector2(1, 2)), Vector3(1, 2, 0));
    Vector4 point(Vector3(1, 2, 3), 1.0f);
    EXPECT_EQ(point, Vector4(1, 2, 3, 1));
    EXPECT_EQ(static_cast<Vector3>(point), Vector3(1, 2, 3));
    // An index past z throws, so it cannot read beyond the vector.
    EXPECT_THROW(Vector3()[3], std::out_of_range);
    EXPECT_EQ(Vector3(4, 5, 6)[2], 6.0f);
}

TEST(Vector3, OrthoNormalizeMakesPerpendicularUnitVectors) {
    // n is only normalized, t loses its part along n, so (1,1,0) becomes (1,0,0), and b starts as
    // zero, with no direction to keep.
    Vector3 n(0, 3, 0), t(1, 1, 0), b(0, 0, 0);
    Vector3::OrthoNormalize(n, t, b);
    EXPECT_EQ(n, Vector3::up);
    EXPECT_EQ(t, Vector3::right);
    // Either of the two perpendicular directions is accepted for b, so its sign is left open.
    EXPECT_NEAR(b.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(b, n), 0.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(b, t), 0.0f, 1e-5f);
}
