#pragma once
// On a child collider: forwards each contact and trigger event to the nearest
// component on this object or an ancestor that implements the matching
// receiver interface, with itself as the part that was touched.
#include <string>

#include "Engine/Core/Behaviour.h"
#include "TessorCode/Physics/PhysicsDeliveryInterfaces.h"
#include "TessorCode/Physics/ReceiverCache.h"

namespace Tessor {

// Forwards a child collider's contacts to the receiver on it or an ancestor.
class PhysicsParentDelivery : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // A tag receivers may read.
    std::string args;
    ReceiverCache<IPhysicsCollisionEnter> colEnter;
    ReceiverCache<IPhysicsCollisionStay> colStay;
    ReceiverCache<IPhysicsCollisionExit> colExit;
    ReceiverCache<IPhysicsTriggerEnter> tEnter;
    ReceiverCache<IPhysicsTriggerStay> tStay;
    ReceiverCache<IPhysicsTriggerExit> tExit;

    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace Tessor
