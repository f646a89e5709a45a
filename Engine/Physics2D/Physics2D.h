#pragma once
// Settings and queries of the 2D physics.
#include <vector>

#include "Engine/Math/Vector2.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class Transform;

// What a 2D ray cast found.
struct RaycastHit2D {
    Vector2 point;
    Vector2 normal;
    float distance = 0.0f;
    float fraction = 0.0f;
    Collider2D* collider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Transform* transform = nullptr;
    // A hit counts as one only through its collider, so test the result before reading the other
    // fields, which stay zero or null in an empty hit.
    explicit operator bool() const { return collider != nullptr; }
};

// Settings and queries of the 2D physics.
class Physics2D {
public:
    static constexpr int AllLayers = -1;
    // Every bit is set except bit 2, so the value is -5 and layer 2 is left out unless the caller
    // passes its own mask.
    static constexpr int DefaultRaycastLayers = ~(1 << 2);

    static Vector2 gravity();
    static void set_gravity(const Vector2& g);
    static bool queriesHitTriggers();
    static void set_queriesHitTriggers(bool v);

    static void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore = true);
    static bool GetIgnoreCollision(Collider2D* a, Collider2D* b);

    // Nearest hit (an empty hit when nothing is hit).
    static RaycastHit2D Raycast(const Vector2& origin, const Vector2& direction, float distance = 3.0e38f,
                                int layerMask = DefaultRaycastLayers);
    static Collider2D* OverlapPoint(const Vector2& point, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapCircleAll(const Vector2& point, float radius,
                                                     int layerMask = DefaultRaycastLayers);

    // Steps the 2D world by `step` seconds now.
    static void Simulate(float step);
};

}  // namespace engine
