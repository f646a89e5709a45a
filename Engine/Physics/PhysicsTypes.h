#pragma once
// Small enumerations shared by the 3D physics API.
#include <cstdint>

namespace engine {

// How AddForce/AddTorque use their argument. Force and Acceleration act over the
// physics step; Impulse and VelocityChange act at once. Acceleration and
// VelocityChange ignore the body's mass.
enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

// Whether a query reports trigger volumes. UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// Axes a body may not move along or turn about (flags).
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// Discrete bodies are tested for contact at the end of each step; continuous ones are
// also swept along their motion, so a fast body cannot pass through a thin wall.
enum class CollisionDetectionMode { Discrete = 0, Continuous = 1 };

// How two materials' friction or bounciness combine (the larger mode of the pair wins,
// in the order Average < Minimum < Multiply < Maximum).
enum class PhysicMaterialCombine { Average = 0, Minimum = 2, Multiply = 1, Maximum = 3 };

}  // namespace engine
