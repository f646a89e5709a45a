/*
 * Maps the 32-bit outputs of one lazily seeded Mersenne Twister to integers, floats, points and
 * rotations. Every draw ends in NextUInt(), which advances the shared state, so each call moves
 * the sequence for all later callers. The integer range and the ball, circle and sphere functions
 * reject and redraw, so the number of outputs they use varies.
 */
#include "Engine/Core/Random.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct RandomState {
    std::mt19937 engine;
    uint32_t seed = 0;
    bool seeded = false;
};

// The first access seeds from std::random_device, even when it comes from InitState(), which then
// replaces both the stored seed and the engine's state.
RandomState& State() {
    static RandomState state;
    if (!state.seeded) {
        std::random_device device;
        state.seed = device();
        state.engine.seed(state.seed);
        state.seeded = true;
    }
    return state;
}

// Uniform in [0, 1): 24 random bits, so every value is exact in a float.
float UnitOpen() { return static_cast<float>(Random::NextUInt() >> 8) * (1.0f / 16777216.0f); }

// Uniform in [-1, 1].
float Signed() { return Random::value() * 2.0f - 1.0f; }

}  // namespace

void Random::InitState(uint32_t seed) {
    RandomState& s = State();
    s.seed = seed;
    s.engine.seed(seed);
}

uint32_t Random::seed() { return State().seed; }

uint32_t Random::NextUInt() { return static_cast<uint32_t>(State().engine()); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The difference is taken in 64 bits because it can exceed an int: from -2147483648 to
    // 2147483647 it is 4294967295.
    const uint32_t range = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-and-shift with rejection of the biased low part: exact uniformity.
    uint64_t m = static_cast<uint64_t>(NextUInt()) * range;
    auto low = static_cast<uint32_t>(m);
    if (low < range) {
        // This is 2^32 mod range. For range 10 it is 6, so products whose low half is 0 to 5 are
        // redrawn. The remainder is below range, so the outer test can skip the division when low
        // is large enough.
        const uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextUInt()) * range;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(m >> 32));
}

float Random::UnitFromBits(uint32_t bits) {
    // Divides by 2^32 - 1 so that both 0 and 1 come out.
    return static_cast<float>(static_cast<double>(bits) * (1.0 / 4294967295.0));
}

float Random::value() { return UnitFromBits(NextUInt()); }

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = value();
    // Weighted form, so t == 0 and t == 1 give the ends exactly.
    const float v = minInclusive * (1.0f - t) + maxInclusive * t;
    const float lo = std::min(minInclusive, maxInclusive);
    const float hi = std::max(minInclusive, maxInclusive);
    return std::clamp(v, lo, hi);  // rounding must not leave the range
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p(Signed(), Signed(), Signed());
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 p(Signed(), Signed());
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 p(Signed(), Signed(), Signed());
        const float sq = p.sqrMagnitude();
        // Points outside the ball are dropped so that the cube's corners get no extra directions,
        // and points near the centre because their length is too small to divide by.
        if (sq <= 1.0f && sq > 1e-4f) {
            const float inv = 1.0f / std::sqrt(sq);
            return Vector3(p.x * inv, p.y * inv, p.z * inv);
        }
    }
}

Quaternion Random::rotation() {
    // Uniform over all rotations (Shoemake's method).
    const double u1 = UnitOpen(), u2 = UnitOpen(), u3 = UnitOpen();
    // The squares of a and b add up to 1, which gives the quaternion unit length: u1 = 0.36 makes
    // a = 0.8 and b = 0.6.
    const double a = std::sqrt(1.0 - u1), b = std::sqrt(u1);
    return Quaternion(
        static_cast<float>(a * std::sin(kTwoPi * u2)), static_cast<float>(a * std::cos(kTwoPi * u2)),
        static_cast<float>(b * std::sin(kTwoPi * u3)), static_cast<float>(b * std::cos(kTwoPi * u3)));
}

}  // namespace engine
