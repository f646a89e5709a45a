/*
 * Checks the quaternion type: how it turns vectors in left-handed axes, how Euler angles are
 * composed and read back, and how rotations are built from axes and directions and blended.
 * Expected values come from known quarter turns, from a second way of building the same rotation,
 * or from properties such as unit length. Rotations are compared with ==, which accepts a negated
 * quaternion as equal, except in the last test, which compares bits. Angles read back are compared
 * modulo 360.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Engine/Math/Mathf.h"
#include "Engine/Math/Quaternion.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Angles equal modulo 360.
void ExpectAngle(float actual, float expected, float tol = 1e-3f) {
    // DeltaAngle gives the shortest signed difference, so 359.9999 and 0 count as close.
    EXPECT_NEAR(Mathf::DeltaAngle(actual, expected), 0.0f, tol) << actual << " vs " << expected;
}

}  // namespace

// Single-axis cases fix the sign of a turn about each axis; the cases with three angles fix the
// order, since another order would send the vectors elsewhere.
TEST(Quaternion, RotatesVectorsLeftHanded) {
    struct Case {
        Vector3 euler, in, out;
    } cases[] = {
        {{0, 90, 0}, Vector3::forward, Vector3::right},
        {{0, 90, 0}, Vector3::right, Vector3::back},
        {{90, 0, 0}, Vector3::forward, Vector3::down},
        {{90, 0, 0}, Vector3::up, Vector3::forward},
        {{0, 0, 90}, Vector3::right, Vector3::up},
        {{0, 0, 90}, Vector3::up, Vector3::left},
        // z first, then x, then y: right -> up (z) -> forward (x) -> right (y).
        {{90, 90, 90}, Vector3::right, Vector3::right},
        {{90, 90, 90}, Vector3::forward, Vector3::down},
    };
    for (const auto& c : cases) {
        Vector3 got = Quaternion::Euler(c.euler) * c.in;
        EXPECT_EQ(got, c.out) << c.euler.x << "," << c.euler.y << "," << c.euler.z << " -> " << got.x << ","
                              << got.y << "," << got.z;
    }
}

TEST(Quaternion, EulerComposesYOfXOfZ) {
    Quaternion q = Quaternion::Euler(30, 40, 50);
    // The rightmost factor acts first, so a vector is turned about z, then x, then y. The second
    // check applies the three turns one at a time and must land in the same place.
    Quaternion expected = Quaternion::AngleAxis(40, Vector3::up) * Quaternion::AngleAxis(30, Vector3::right) *
                          Quaternion::AngleAxis(50, Vector3::forward);
    EXPECT_EQ(q, expected);
    Vector3 v(0.3f, -0.7f, 0.2f);
    EXPECT_EQ(q * v,
              Quaternion::AngleAxis(40, Vector3::up) * (Quaternion::AngleAxis(30, Vector3::right) *
                                                        (Quaternion::AngleAxis(50, Vector3::forward) * v)));
}

// Angles do not always come back as they went in: x is reported within 90 degrees of level, so a
// pitch of 120 reads as (60, 180, 180), which is the same rotation.
TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{0, -5, 0}, {0, 355, 0}},     {{10, 20, 30}, {10, 20, 30}},       {{-10, 0, 0}, {350, 0, 0}},
        {{0, 0, -90}, {0, 0, 270}},    {{45, 180, 10}, {45, 180, 10}},     {{0, 360, 0}, {0, 0, 0}},
        {{89, 30, 20}, {89, 30, 20}},  {{-89.5f, 10, 5}, {270.5f, 10, 5}}, {{0, 0, 0}, {0, 0, 0}},
        {{120, 0, 0}, {60, 180, 180}},
    };
    for (const auto& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            // The range needs its own check, as DeltaAngle would accept -5 for 355 or 360 for 0.
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            // The tolerance is wide because inputs such as 89 and -89.5 lie near the poles, where
            // small float errors become larger angle errors. The check after the loop is tighter
            // for a plain yaw.
            EXPECT_NEAR(Mathf::DeltaAngle(e[i], c.out[i]), 0.0f, 2e-2f)
                << "axis " << i << " of " << c.in.x << "," << c.in.y << "," << c.in.z << " got " << e[i];
        }
    }
    EXPECT_NEAR(Quaternion::Euler(0, -5, 0).eulerAngles().y, 355.0f, 1e-3f);
}

// At a pitch of 90 or -90 the y and z turns share one axis, so many angle sets describe one
// rotation.
TEST(Quaternion, EulerRoundTripIsRobustAtTheGimbalPoles) {
    const float xs[] = {90.0f, -90.0f, 89.999f, 90.001f, -89.99f, 89.9f, 270.0f};
    const float ys[] = {0.0f, 37.0f, -120.0f, 200.0f};
    const float zs[] = {0.0f, 15.0f, -70.0f};
    for (float x : xs)
        for (float y : ys)
            for (float z : zs) {
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 e = q.eulerAngles();
                Quaternion back = Quaternion::Euler(e);
                // Compares the rotations and not the angles, since near a pole the angles may
                // differ from the input and still be right.
                EXPECT_LT(Quaternion::Angle(q, back), 0.05f)
                    << x << "," << y << "," << z << " read " << e.x << "," << e.y << "," << e.z;
                EXPECT_EQ(back * Vector3(0.2f, 0.5f, -0.8f), q * Vector3(0.2f, 0.5f, -0.8f));
            }
    // Exactly at the pole the free part is reported in y with z = 0.
    Vector3 pole = Quaternion::Euler(90, 40, 0).eulerAngles();
    // With x at 90 only the difference of y and z matters; here it is 40 - 0.
    ExpectAngle(pole.x, 90);
    ExpectAngle(pole.y, 40, 0.05f);
    ExpectAngle(pole.z, 0, 0.05f);
}

TEST(Quaternion, AngleAxisRoundTrip) {
    Quaternion q = Quaternion::AngleAxis(70, Vector3(1, 2, 3));
    float angle;
    Vector3 axis;
    q.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 70.0f, 1e-3f);
    // The axis comes back at unit length, whatever length was passed in.
    EXPECT_EQ(axis, Vector3(1, 2, 3).normalized());
    Quaternion::identity.ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    // The identity has no axis of its own, yet the one returned must still be a unit vector, so
    // callers can use it without a check.
    EXPECT_NEAR(axis.magnitude(), 1.0f, 1e-6f);
}

TEST(Quaternion, LookRotation) {
    EXPECT_EQ(Quaternion::LookRotation(Vector3::forward), Quaternion::identity);
    EXPECT_EQ(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0));
    // A zero direction has nothing to look along and gives the identity.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
    // The third direction is almost straight down, where the sideways axis comes from a very short
    // cross product.
    Vector3 dirs[] = {{1, 2, 3}, {-4, 0.5f, -1}, {0, -1, 0.01f}, {0, 0, -1}};
    for (const Vector3& d : dirs) {
        Quaternion q = Quaternion::LookRotation(d);
        EXPECT_EQ(q * Vector3::forward, d.normalized());
        // Up stays in the vertical plane through forward and leans upwards.
        Vector3 up = q * Vector3::up;
        // The cross product is the normal of the vertical plane that holds the direction, so a
        // zero dot product means no roll.
        EXPECT_NEAR(Vector3::Dot(Vector3::Cross(d.normalized(), Vector3::up).normalized(), up), 0.0f, 1e-4f);
        EXPECT_GE(up.y, 0.0f);
    }
    // Up parallel to forward still turns forward onto the direction.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up);
    // The second argument chooses the up direction, here a roll about forward.
    Quaternion rolled = Quaternion::LookRotation(Vector3::forward, Vector3::right);
    EXPECT_EQ(rolled * Vector3::up, Vector3::right);
}

// For opposite vectors the cross product is zero and countless half turns would do, so the test
// asks only that the result carries one onto the other. Lengths play no part: (2,0,0) to (5,0,0)
// is no turn.
TEST(Quaternion, FromToRotation) {
    struct Case {
        Vector3 from, to;
    } cases[] = {
        {Vector3::forward, Vector3::right}, {{1, 2, 3}, {-3, 1, 0.5f}}, {Vector3::up, Vector3::down},
        {Vector3::right, Vector3::left},    {{2, 0, 0}, {5, 0, 0}},
    };
    for (const auto& c : cases) {
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_EQ(q * c.from.normalized(), c.to.normalized());
        // A dot product with itself of 1 means unit length, which vector rotation relies on.
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);
}

TEST(Quaternion, InverseAngleSlerpRotateTowards) {
    Quaternion q = Quaternion::Euler(20, 70, -30);
    EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::identity);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    EXPECT_EQ(Quaternion::Angle(q, q), 0.0f);

    Quaternion a = Quaternion::identity, b = Quaternion::Euler(0, 120, 0);
    // A quarter of the 120 degrees is 30.
    EXPECT_EQ(Quaternion::Slerp(a, b, 0.25f), Quaternion::Euler(0, 30, 0));
    // Slerp clamps its factor to 1 and stops at b; the unclamped form goes on to 1.5 * 120 = 180.
    EXPECT_EQ(Quaternion::Slerp(a, b, 2.0f), b);
    EXPECT_EQ(Quaternion::SlerpUnclamped(a, b, 1.5f), Quaternion::Euler(0, 180, 0));
    // Shortest path: from 0 to 350 degrees goes back 10 degrees.
    EXPECT_EQ(Quaternion::Slerp(a, Quaternion::Euler(0, 350, 0), 0.5f), Quaternion::Euler(0, -5, 0));
    EXPECT_EQ(Quaternion::Lerp(a, b, 1.0f), b);
    // Blending components shortens a quaternion, so Lerp has to normalize its result.
    EXPECT_NEAR(Quaternion::Dot(Quaternion::Lerp(a, b, 0.3f), Quaternion::Lerp(a, b, 0.3f)), 1.0f, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 45)), 45.0f, 1e-2f);
    // A limit beyond the remaining 120 degrees stops at the target and does not overshoot.
    EXPECT_EQ(Quaternion::RotateTowards(a, b, 500), b);
}

TEST(Quaternion, EqualityTreatsNegatedAsSame) {
    Quaternion q = Quaternion::Euler(10, 20, 30);
    // Negating all four components gives the same rotation, while one degree more on y must count
    // as different.
    EXPECT_EQ(q, Quaternion(-q.x, -q.y, -q.z, -q.w));
    EXPECT_NE(q, Quaternion::Euler(10, 21, 30));
}

// Euler angles compose the three turns about the unit axes, bit for bit,
// whichever angles are zero (of either sign) and whatever the others are.
TEST(QuaternionEuler, MatchesTheProductOfItsThreeTurnsBitForBit) {
    // Includes both zeros, a tiny value that is not zero, and several full turns, and tries every
    // triple of them: 8 * 8 * 8 = 512.
    const float angles[] = {0.0f, -0.0f, 90.0f, -37.5f, 180.0f, 1e-30f, 359.9f, 12345.0f};
    // Compares bytes, as == would take 0 and -0 for the same.
    auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (float x : angles)
        for (float y : angles)
            for (float z : angles) {
                // The factors must be multiplied in this order and grouping, since float products
                // grouped otherwise can differ in the last bit.
                Quaternion expected = Quaternion::AngleAxis(y, Vector3::up) *
                                      Quaternion::AngleAxis(x, Vector3::right) *
                                      Quaternion::AngleAxis(z, Vector3::forward);
                Quaternion q = Quaternion::Euler(x, y, z);
                EXPECT_TRUE(same(q.x, expected.x) && same(q.y, expected.y) && same(q.z, expected.z) &&
                            same(q.w, expected.w))
                    << x << " " << y << " " << z;
            }
}
