#pragma once
// What a contact callback is told about the other side of a contact.
#include <vector>

#include "Engine/Math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

// One point of a contact: position, normal and separation.
struct ContactPoint {
    Vector3 point;                     // world point between the two surfaces
    Vector3 normal;                    // points from the other collider toward this one
    float separation = 0.0f;           // negative when penetrating
    Collider* thisCollider = nullptr;  // the collider of the receiver's side
    Collider* otherCollider = nullptr;
};

// Valid for the duration of the callback that receives it.
class Collision {
public:
    Collider* collider = nullptr;       // the other collider
    Rigidbody* rigidbody = nullptr;     // its body (null for a static collider)
    SceneObject* gameObject = nullptr;  // the body's object, else the collider's
    Transform* transform = nullptr;     // that object's transform
    std::vector<ContactPoint> contacts;
    // Velocity of the other side relative to this one, before the step resolved the contact.
    Vector3 relativeVelocity;
    // Total impulse the solver applied in this step, toward this side.
    Vector3 impulse;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    // Throws std::out_of_range for a bad index.
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
    int GetContacts(std::vector<ContactPoint>& out) const {
        out = contacts;
        return contactCount();
    }
};

}  // namespace engine
