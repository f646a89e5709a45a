/*
 * Exercises the scalar helpers of Mathf: wrapping and stepping of angles in degrees,
 * interpolation, damped motion, rounding and powers of two. Many tests walk a table of inputs and
 * expected results and print the input when a row fails. The damping tests run a loop instead, in
 * which the velocity passed to each call carries the motion's state into the next one.
 */
#include <gtest/gtest.h>

#include "Engine/Math/Mathf.h"

using engine::Mathf;

// The result lies above -180 and up to 180, so an exact half turn reads +180 in either direction,
// while 0 to 181 becomes -179. Full turns drop out: 720 to 5 is 5.
TEST(Mathf, DeltaAngleIsShortestSignedDifference) {
    struct Case {
        float current, target, expected;
    } cases[] = {
        {0, 10, 10},   {10, 0, -10},   {350, 10, 20},   {10, 350, -20}, {0, 180, 180},
        {180, 0, 180}, {0, -180, 180}, {0, 540, 180},   {720, 5, 5},    {-90, 90, 180},
        {0, 360, 0},   {30, -30, -60}, {170, -170, 20}, {0, 181, -179},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-4f)
            << c.current << " -> " << c.target;
}

// Repeat wraps negative input upwards, so -1 with length 3 gives 2. PingPong has a period of twice
// the length: 3.5 is half a unit past the turn at 3 and gives 2.5.
TEST(Mathf, RepeatAndPingPongWrapIntoRange) {
    struct Case {
        float t, length, repeat, pingPong;
    } cases[] = {
        {0, 3, 0, 0}, {1, 3, 1, 1}, {3.5f, 3, 0.5f, 2.5f}, {-1, 3, 2, 1}, {7, 3, 1, 1}, {-4, 3, 2, 2},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f) << c.t;
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f) << c.t;
    }
}

TEST(Mathf, MoveTowardsAngleTakesTheShortWayAndStopsAtTarget) {
    struct Case {
        float current, target, maxDelta, expected;
    } cases[] = {
        {0, 90, 10, 10}, {350, 10, 5, 355}, {10, 350, 5, 5},
        {0, 5, 10, 5},   {355, 5, 20, 5},   {0, 270, 30, -30},
    };
    for (const auto& c : cases) {
        float r = Mathf::MoveTowardsAngle(c.current, c.target, c.maxDelta);
        // The comparison is modulo 360, because the step may leave the angle in another turn: 0
        // towards 270 by 30 may come out as -30 or 330.
        EXPECT_NEAR(Mathf::DeltaAngle(r, c.expected), 0.0f, 1e-4f)
            << c.current << " -> " << c.target << " got " << r;
    }
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
}

TEST(Mathf, LerpAngleWrapsAndInverseLerpClamps) {
    EXPECT_NEAR(Mathf::Repeat(Mathf::LerpAngle(350, 10, 0.5f), 360), 0.0f, 1e-4f);
    // The signed difference from 10 to 350 is -20, and a quarter of it takes 10 down to 5.
    EXPECT_NEAR(Mathf::LerpAngle(10, 350, 0.25f), 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 2), 20);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 20, 30), 1.0f);
    // An empty range has no width to divide by and must give 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(5, 5, 7), 0.0f);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    for (float target : {10.0f, -4.0f}) {
        float value = 0.0f, velocity = 0.0f;
        // 300 steps of 1/60 s make 5 s, many times the smooth time of 0.3 s, so the value has time
        // to settle.
        for (int i = 0; i < 300; ++i) {
            value = Mathf::SmoothDamp(value, target, velocity, 0.3f, 1.0f / 60.0f);
            if (target > 0)
                ASSERT_LE(value, target);
            else
                ASSERT_GE(value, target);
        }
        EXPECT_NEAR(value, target, 1e-3f);
    }
}

TEST(Mathf, SmoothDampRespectsMaxSpeedAndZeroStep) {
    float value = 0.0f, velocity = 0.0f;
    for (int i = 0; i < 10; ++i) {
        float before = value;
        // The target is so far off that the speed limit decides the step: at most 5 * 0.02 = 0.1
        // per call.
        value = Mathf::SmoothDamp(value, 1000.0f, velocity, 0.1f, 0.02f, 5.0f);
        EXPECT_LE(value - before, 5.0f * 0.02f + 1e-4f);
    }
    float v2 = 1.0f;
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(3.0f, 10.0f, v2, 0.3f, 0.0f), 3.0f);
    // A division by the zero time step would show here as infinity or NaN.
    EXPECT_TRUE(std::isfinite(v2));
}

TEST(Mathf, SmoothDampAngleGoesTheShortWay) {
    float value = 350.0f, velocity = 0.0f;
    for (int i = 0; i < 300; ++i) value = Mathf::SmoothDampAngle(value, 10.0f, velocity, 0.2f, 1.0f / 60.0f);
    // The result isn't wrapped: from 350 the short way to 10 is 20 degrees up, so it settles at
    // 370.
    EXPECT_NEAR(value, 370.0f, 1e-2f);
}

TEST(Mathf, RoundingHalvesToEven) {
    struct Case {
        float in;
        int out;
    } cases[] = {{0.5f, 0},   {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2},
                 {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}};
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
        EXPECT_FLOAT_EQ(Mathf::Round(c.in), static_cast<float>(c.out)) << c.in;
    }
    // Truncation towards zero would give 0 for both calls, so -0.5 tells floor from a plain cast.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
}

TEST(Mathf, SmallHelpers) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Mathf::Max({3.0f, 9.0f, -1.0f}), 9.0f);
    EXPECT_EQ(Mathf::Min({3, 9, -1}), -1);
    EXPECT_EQ(Mathf::Max(std::initializer_list<float>{}), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
    // With t = 0.25, t * t * (3 - 2 * t) is 0.15625, which times 10 is 1.5625.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    // An exact power of two is its own next power; zero and negative input give 0 and don't count
    // as powers.
    struct Pow {
        int in, next;
        bool is;
    } pows[] = {{0, 0, false},  {1, 1, true},     {2, 2, true},  {3, 4, false},
                {64, 64, true}, {65, 128, false}, {-4, 0, false}};
    for (const auto& p : pows) {
        EXPECT_EQ(Mathf::NextPowerOfTwo(p.in), p.next) << p.in;
        EXPECT_EQ(Mathf::IsPowerOfTwo(p.in), p.is) << p.in;
    }
}
