#pragma once
// Contact records of the 2D physics and the callbacks behaviours implement to
// receive them (a behaviour derives from Behaviour2DCallbacks as well).
#include <vector>

#include "Engine/Math/Vector2.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class SceneObject;
class Transform;

// One point of a 2D contact.
struct ContactPoint2D {
    Vector2 point;
    Vector2 normal;  // from the other collider toward this one
    float separation = 0.0f;
    Collider2D* collider = nullptr;       // this side
    Collider2D* otherCollider = nullptr;  // the other side
};

// A 2D contact as its callbacks hear it.
class Collision2D {
public:
    Collider2D* collider = nullptr;       // the other collider
    Collider2D* otherCollider = nullptr;  // this side's collider
    Rigidbody2D* rigidbody = nullptr;     // the other body
    SceneObject* gameObject = nullptr;
    Transform* transform = nullptr;
    std::vector<ContactPoint2D> contacts;
    Vector2 relativeVelocity;
    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint2D& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

// The 2D contact callbacks a behaviour implements.
class Behaviour2DCallbacks {
public:
    virtual ~Behaviour2DCallbacks() = default;
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D*) {}
    virtual void OnTriggerStay2D(Collider2D*) {}
    virtual void OnTriggerExit2D(Collider2D*) {}
};

}  // namespace engine
