#pragma once
// The engine's random numbers: one process-wide generator (main thread), seeded
// from the clock at first use unless InitState gives a seed. The mapping from the
// generator's 32-bit outputs to values is our own, so a seed gives the same
// sequence on every build and standard library.
#include <cstdint>

#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"

namespace engine {

// The engine's seedable random numbers.
class Random {
public:
    static void InitState(uint32_t seed);
    // The seed last given to InitState (or chosen at first use).
    static uint32_t seed();

    // Uniform in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform in [minInclusive, maxInclusive], both ends reachable.
    static float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1], both ends reachable.
    static float value();

    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static Vector3 onUnitSphere();
    // A uniformly distributed rotation.
    static Quaternion rotation();

    // The next raw 32-bit output of the generator.
    static uint32_t NextUInt();
    // The mapping value() applies to one output: 0 → 0, 0xFFFFFFFF → 1.
    static float UnitFromBits(uint32_t bits);
};

}  // namespace engine
