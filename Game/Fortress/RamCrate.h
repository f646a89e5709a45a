#pragma once
// A crate of the fortress, beside its BrokenConstruction: a body with a
// rigidbody that runs into one of the crate's parts (each part's contacts
// come up through its PhysicsParentDelivery) at `minSpeed` or faster hurts
// the crate by `damage`. When the crate breaks, by ramming or by a shell,
// `breakEffect` plays through the effects manager.
#include <string>

#include "Engine/Core/Behaviour.h"
#include "TessorCode/Physics/PhysicsDeliveryInterfaces.h"

namespace Tessor::World {
class BrokenConstruction;
}

class RamCrate : public engine::Behaviour, public Tessor::IPhysicsCollisionEnter {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<Tessor::World::BrokenConstruction> construction;
    float minSpeed = 1.0f;
    int damage = 5;
    std::string breakEffect = "Prefabs/FX/FortressSpark";

    void Awake() override;
    void CollisionEnter1(const engine::Collision& collision,
                         Tessor::PhysicsParentDelivery* delivery) override;

private:
    bool warned_ = false;
};
