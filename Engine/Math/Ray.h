#pragma once

#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"

namespace engine {

// Half-line from origin; the direction is kept unit length.
struct Ray {
    Vector3 origin;
    Vector3 direction{0.0f, 0.0f, 1.0f};

    constexpr Ray() = default;
    Ray(const Vector3& origin_, const Vector3& direction_)
        : origin(origin_), direction(direction_.normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A ray in the plane: origin and direction.
struct Ray2D {
    Vector2 origin;
    Vector2 direction{1.0f, 0.0f};

    constexpr Ray2D() = default;
    // A direction too short to normalise becomes zero, and GetPoint then returns origin for every
    // finite distance.
    Ray2D(const Vector2& origin_, const Vector2& direction_)
        : origin(origin_), direction(direction_.normalized()) {}

    Vector2 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
