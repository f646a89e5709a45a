/*
 * Turns six engine callbacks into calls on receiver interfaces. Each handler has its own
 * ReceiverCache, so enter, stay and exit may be answered by different components. An event that
 * finds no receiver is dropped.
 */
#include "TessorCode/Physics/PhysicsParentDelivery.h"

#include "Engine/Reflect/Register.h"

namespace Tessor {

// While no receiver is found the cache stays empty, so every event repeats the look-up; once
// found, a receiver is kept until its component is destroyed.
void PhysicsParentDelivery::OnCollisionEnter(const engine::Collision& collision) {
    if (auto* r = colEnter.Get(gameObject())) r->CollisionEnter1(collision, this);
}
void PhysicsParentDelivery::OnCollisionStay(const engine::Collision& collision) {
    if (auto* r = colStay.Get(gameObject())) r->CollisionStay1(collision, this);
}
void PhysicsParentDelivery::OnCollisionExit(const engine::Collision& collision) {
    if (auto* r = colExit.Get(gameObject())) r->CollisionExit1(collision, this);
}
void PhysicsParentDelivery::OnTriggerEnter(engine::Collider* other) {
    if (auto* r = tEnter.Get(gameObject())) r->TriggerEnter1(other, this);
}
void PhysicsParentDelivery::OnTriggerStay(engine::Collider* other) {
    if (auto* r = tStay.Get(gameObject())) r->TriggerStay1(other, this);
}
void PhysicsParentDelivery::OnTriggerExit(engine::Collider* other) {
    if (auto* r = tExit.Get(gameObject())) r->TriggerExit1(other, this);
}

}  // namespace Tessor

// Only args is registered; the caches fill themselves on demand.
RTTR_REGISTRATION {
    using Tessor::PhysicsParentDelivery;
    engine::reflect::Class<PhysicsParentDelivery>("Tessor.PhysicsParentDelivery")
        .Constructible()
        .Field("args", &PhysicsParentDelivery::args);
}
