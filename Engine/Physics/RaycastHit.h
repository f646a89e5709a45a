#pragma once
// What a ray cast or sweep found.
#include "Engine/Math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// What a ray cast or sweep found.
struct RaycastHit {
    Vector3 point;          // world point of the hit (for sweeps: the contact point)
    Vector3 normal;         // surface normal at the hit, facing the ray
    float distance = 0.0f;  // along the ray / sweep from its origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, or null for a static collider
    Transform* transform = nullptr;  // the body's transform, else the collider's
    int triangleIndex = -1;          // the triangle of a mesh collider, else -1
};

}  // namespace engine
