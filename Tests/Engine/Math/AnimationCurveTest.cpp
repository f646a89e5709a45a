/*
 * Checks keyframe curves: the values between keys, the behaviour outside the key range, and the
 * upkeep of the key list. Evaluation is compared with tables of values worked out by hand. The
 * editing tests rely on the keys staying sorted with distinct times, and on the index that an edit
 * returns, which is -1 when the time is already taken.
 */
#include <gtest/gtest.h>

#include "Engine/Math/AnimationCurve.h"
#include "Engine/Math/Mathf.h"

using engine::AnimationCurve;
using engine::Keyframe;
using engine::WrapMode;

TEST(AnimationCurve, LinearAndEaseCurves) {
    AnimationCurve lin = AnimationCurve::Linear(0, 0, 2, 10);
    // The ease curve is 3u^2 - 2u^3 scaled to the range. At t = 0.5, u is 0.25 and the factor
    // 0.1875 - 0.03125 = 0.15625, which gives 1.5625 of 10.
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 10);
    struct Case {
        float t, linear, ease;
    } cases[] = {
        {0, 0, 0},  {0.5f, 2.5f, 1.5625f}, {1, 5, 5}, {1.5f, 7.5f, 8.4375f}, {2, 10, 10},
        {-1, 0, 0}, {5, 10, 10},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(lin.Evaluate(c.t), c.linear, 1e-4f) << c.t;
        EXPECT_NEAR(ease.Evaluate(c.t), c.ease, 1e-4f) << c.t;
    }
    AnimationCurve flat = AnimationCurve::Constant(0, 1, 3);
    EXPECT_FLOAT_EQ(flat.Evaluate(0.3f), 3);
    // A curve without keys evaluates to 0.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1), 0);
}

TEST(AnimationCurve, WrapModes) {
    // The range is 2 long. Loop at 5.5 is 4.5 past the start, which leaves 0.5 and the value 1.
    // PingPong at 3.5 is 0.5 past the end, so it reads t = 2.5 and gives 3.
    AnimationCurve c = AnimationCurve::Linear(1, 0, 3, 4);  // slope 2 over [1, 3]
    struct Case {
        WrapMode mode;
        float t, value;
    } cases[] = {
        {WrapMode::Clamp, 4, 4},         {WrapMode::Clamp, 0, 0},       {WrapMode::Once, 10, 4},
        {WrapMode::ClampForever, -5, 0}, {WrapMode::Loop, 4, 2},        {WrapMode::Loop, 0, 2},
        {WrapMode::Loop, 5.5f, 1},       {WrapMode::PingPong, 4, 2},    {WrapMode::PingPong, 3.5f, 3},
        {WrapMode::PingPong, 0.5f, 1},   {WrapMode::PingPong, 5.5f, 1},
    };
    for (const auto& k : cases) {
        // Both sides are set because the cases lie before the first key as well as after the last.
        c.preWrapMode = c.postWrapMode = k.mode;
        EXPECT_NEAR(c.Evaluate(k.t), k.value, 1e-4f) << static_cast<int>(k.mode) << " t=" << k.t;
    }
}

TEST(AnimationCurve, AddKeyKeepsOrderAndSmoothTangents) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(1, 1), 0);
    // The result is the index in sorted order, so an earlier time goes in front and shifts the
    // first key to 1.
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(1, 5), -1);  // a key already sits at t = 1
    EXPECT_EQ(c.length(), 2);
    // Two auto keys make a straight line.
    EXPECT_NEAR(c.Evaluate(0.25f), 0.25f, 1e-5f);
    EXPECT_EQ(c.AddKey(2, 0), 2);
    // The middle key is a peak: flat there, and the curve never goes above it.
    EXPECT_FLOAT_EQ(c[1].inTangent, 0);
    for (float t = 0; t <= 2; t += 0.05f) EXPECT_LE(c.Evaluate(t), 1.0f + 1e-5f);
    // A key with explicit tangents keeps them.
    EXPECT_EQ(c.AddKey(Keyframe(3, 0, 7, 7)), 3);
    c.AddKey(4, 1);
    // Adding a neighbour smooths the automatic tangents again, but not the ones given by hand.
    EXPECT_FLOAT_EQ(c[3].inTangent, 7);
}

TEST(AnimationCurve, MoveAndRemoveKeys) {
    AnimationCurve c({Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 4)});
    // Moving a key past the others changes its index, here from 0 to 2.
    EXPECT_EQ(c.MoveKey(0, Keyframe(3, 9)), 2);
    EXPECT_FLOAT_EQ(c[0].time, 1);
    EXPECT_FLOAT_EQ(c[2].value, 9);
    // Time 2 is taken by another key, so the move is refused and the key stays at time 1.
    EXPECT_EQ(c.MoveKey(0, Keyframe(2, 0)), -1);
    EXPECT_FLOAT_EQ(c[0].time, 1);
    c.RemoveKey(1);
    EXPECT_EQ(c.length(), 2);
    EXPECT_THROW(c.RemoveKey(5), std::out_of_range);
    EXPECT_THROW(c.MoveKey(-1, Keyframe()), std::out_of_range);
    AnimationCurve unsorted({Keyframe(2, 2), Keyframe(0, 0), Keyframe(2, 3)});
    // The constructor sorts the keys and keeps one of the two at time 2.
    EXPECT_EQ(unsorted.length(), 2);
    EXPECT_FLOAT_EQ(unsorted[0].time, 0);
}

TEST(AnimationCurve, InfiniteTangentMakesAStep) {
    // The arguments are time, value, in tangent and out tangent. An infinite tangent on the
    // segment holds the left value until the next key is reached.
    AnimationCurve c(
        {Keyframe(0, 1, 0, engine::Mathf::Infinity), Keyframe(1, 5, engine::Mathf::Infinity, 0)});
    EXPECT_FLOAT_EQ(c.Evaluate(0.99f), 1);
    EXPECT_FLOAT_EQ(c.Evaluate(1), 5);
}
