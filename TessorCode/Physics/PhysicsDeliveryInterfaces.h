#pragma once
// Receivers of contacts forwarded from child colliders (PhysicsParentDelivery)
// and of ray hits registered on a part (RayParentDelivery). A component that
// implements one of them on a root hears about every part below it.
#include "Engine/Physics/Collision.h"

namespace Tessor {

class PhysicsParentDelivery;
class RayParentDelivery;

// The base of the receivers of contacts forwarded from parts.
class IPhysicsParentDelivery {
public:
    virtual ~IPhysicsParentDelivery() = default;
};

// Hears a part's collision begin.
class IPhysicsCollisionEnter : public virtual IPhysicsParentDelivery {
public:
    virtual void CollisionEnter1(const engine::Collision& collision, PhysicsParentDelivery* delivery) = 0;
};
// Hears a part's collision go on.
class IPhysicsCollisionStay : public virtual IPhysicsParentDelivery {
public:
    virtual void CollisionStay1(const engine::Collision& collision, PhysicsParentDelivery* delivery) = 0;
};
// Hears a part's collision end.
class IPhysicsCollisionExit : public virtual IPhysicsParentDelivery {
public:
    virtual void CollisionExit1(const engine::Collision& collision, PhysicsParentDelivery* delivery) = 0;
};
// Hears something enter a part's trigger.
class IPhysicsTriggerEnter : public virtual IPhysicsParentDelivery {
public:
    virtual void TriggerEnter1(engine::Collider* other, PhysicsParentDelivery* delivery) = 0;
};
// Hears something stay in a part's trigger.
class IPhysicsTriggerStay : public virtual IPhysicsParentDelivery {
public:
    virtual void TriggerStay1(engine::Collider* other, PhysicsParentDelivery* delivery) = 0;
};
// Hears something leave a part's trigger.
class IPhysicsTriggerExit : public virtual IPhysicsParentDelivery {
public:
    virtual void TriggerExit1(engine::Collider* other, PhysicsParentDelivery* delivery) = 0;
};

// Hears a ray hit registered on a part.
class IRayCollision {
public:
    virtual ~IRayCollision() = default;
    virtual void OnRayCollision(RayParentDelivery* delivery) = 0;
};

}  // namespace Tessor
