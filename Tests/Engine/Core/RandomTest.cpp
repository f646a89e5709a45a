/*
 * Pins down the engine's random numbers: repeatable sequences, exact mapping from raw bits, and
 * the limits and shapes of the results. All draws come from one shared generator, so each test
 * seeds it first and then gives the same result on every run. Fixed values guard the mapping,
 * while long loops guard the ranges.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "Engine/Core/Random.h"

using namespace engine;

TEST(RandomTest, SameSeedGivesSameSequence) {
    // Mixes integers, floats, vectors and rotations, so a kind of draw that ignored the seed would
    // show up as a difference.
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(static_cast<float>(Random::Range(0, 1000)));
            out.push_back(Random::Range(-5.0f, 5.0f));
            out.push_back(Random::insideUnitSphere().x);
            out.push_back(Random::rotation().w);
        }
        return out;
    };
    Random::InitState(77);
    EXPECT_EQ(Random::seed(), 77u);
    auto a = draw();
    Random::InitState(77);
    EXPECT_EQ(draw(), a);
    Random::InitState(78);
    EXPECT_NE(draw(), a);
}

TEST(RandomTest, MappingIsOurOwnAndStableAcrossBuilds) {
    // 3499211612 is the first output of the standard 32-bit Mersenne Twister
    // for its default seed 5489; the integer mapping takes its high part.
    Random::InitState(5489);
    EXPECT_EQ(Random::NextUInt(), 3499211612u);
    Random::InitState(5489);
    EXPECT_EQ(Random::Range(0, 100), 81);  // floor(3499211612 * 100 / 2^32)
    Random::InitState(5489);
    // The same first output is about 0.8147 of the 32-bit range; times 10 that is 8.147, cut to 8
    // and added to 10.
    EXPECT_EQ(Random::Range(10, 20), 18);
    EXPECT_EQ(Random::UnitFromBits(0), 0.0f);
    // The float mapping includes its upper end: all bits set give exactly 1.
    EXPECT_EQ(Random::UnitFromBits(0xFFFFFFFFu), 1.0f);
    EXPECT_NEAR(Random::UnitFromBits(0x80000000u), 0.5f, 1e-6f);
}

TEST(RandomTest, IntegerRangeExcludesUpperBound) {
    Random::InitState(1);
    std::set<int> seen;
    for (int i = 0; i < 3000; ++i) {
        int v = Random::Range(-3, 2);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 2);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-3, -2, -1, 0, 1}));
    EXPECT_EQ(Random::Range(5, 5), 5);
    // Equal or reversed integer bounds return the first argument.
    EXPECT_EQ(Random::Range(5, 2), 5);
    for (int i = 0; i < 1000; ++i) {
        // The width of this range, 4294967295, does not fit in an int.
        int v = Random::Range(INT_MIN, INT_MAX);  // full width must not overflow
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
    Random::InitState(2);
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        float v = Random::Range(0.1f, 0.3f);
        ASSERT_GE(v, 0.1f);
        // Rounding must not carry a result past the upper bound, though the bound itself may be
        // returned.
        ASSERT_LE(v, 0.3f);
        float u = Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        lo = std::min(lo, u);
        hi = std::max(hi, u);
        float r = Random::Range(2.0f, 1.0f);  // reversed bounds stay between them
        ASSERT_GE(r, 1.0f);
        ASSERT_LE(r, 2.0f);
    }
    // An even spread puts about 20 of the 200000 draws within 0.0001 of each end.
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1.0f - 1e-4f);
    EXPECT_EQ(Random::Range(3.5f, 3.5f), 3.5f);
}

TEST(RandomTest, PointsAndRotationsHaveTheirShapes) {
    Random::InitState(3);
    double sx = 0, sy = 0;
    float maxSphere = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        Vector3 in = Random::insideUnitSphere();
        ASSERT_LE(in.sqrMagnitude(), 1.0f);
        maxSphere = std::max(maxSphere, in.magnitude());
        Vector2 c = Random::insideUnitCircle();
        ASSERT_LE(c.x * c.x + c.y * c.y, 1.0f);
        sx += c.x;
        sy += c.y;
        ASSERT_NEAR(Random::onUnitSphere().magnitude(), 1.0f, 1e-5f);
        Quaternion q = Random::rotation();
        ASSERT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
    }
    EXPECT_GT(maxSphere, 0.99f);
    // For points spread evenly over the disc the mean would stray by about 0.0035, so 0.02 leaves
    // ample room while still catching a lopsided shape.
    EXPECT_NEAR(sx / n, 0.0, 0.02);
    EXPECT_NEAR(sy / n, 0.0, 0.02);
}
