#pragma once
// Receivers of contacts forwarded from child colliders (PhysicsParentDelivery)
// and of ray hits registered on a part (RayParentDelivery). A component that
// implements one of them on a root hears about every part below it.
#include "Engine/Physics/Collision.h"

namespace Tessor {

class PhysicsParentDelivery;
class RayParentDelivery;

class IPhysicsParentDelivery {
public:
    virtual ~IPhysicsParentDelivery() = default;
};

class IPhysicsCollisionEnter : public virtual IPhysicsParentDelivery {
public:
    virtual void CollisionEnter1(const engine::Collision& collision, PhysicsParentDelivery* delivery) = 0;
};
class IPhysicsCollisionStay : public virtual IPhysicsParentDelivery {
public:
    virtual void CollisionStay1(const engine::Collision& collision, PhysicsParentDelivery* delivery) = 0;
};
class IPhysicsCollisionExit : public virtual IPhysicsParentDelivery {
public:
    virtual void CollisionExit1(const engine::Collision& collision, PhysicsParentDelivery* delivery) = 0;
};
class IPhysicsTriggerEnter : public virtual IPhysicsParentDelivery {
public:
    virtual void TriggerEnter1(engine::Collider* other, PhysicsParentDelivery* delivery) = 0;
};
class IPhysicsTriggerStay : public virtual IPhysicsParentDelivery {
public:
    virtual void TriggerStay1(engine::Collider* other, PhysicsParentDelivery* delivery) = 0;
};
class IPhysicsTriggerExit : public virtual IPhysicsParentDelivery {
public:
    virtual void TriggerExit1(engine::Collider* other, PhysicsParentDelivery* delivery) = 0;
};

class IRayCollision {
public:
    virtual ~IRayCollision() = default;
    virtual void OnRayCollision(RayParentDelivery* delivery) = 0;
};

}  // namespace Tessor
