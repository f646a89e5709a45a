/*
 * Links collision events to a BrokenConstruction, which holds the broken state. Awake finds it and
 * installs the break callback; CollisionEnter1 filters contacts and passes damage on. The effect
 * hangs on the callback, not on the collision, so it does not depend on what broke the crate.
 */
#include "Game/Fortress/RamCrate.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Collision.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Effect/EffectMa.h"
#include "TessorCodeTool/Behaviours/Breakables/BrokenConstruction.h"

using namespace engine;
using Tessor::World::BrokenConstruction;

void RamCrate::Awake() {
    if (construction.IsNull()) construction = GetComponent<BrokenConstruction>();
    BrokenConstruction* c = construction.TryGet();
    if (!c) {
        Log::Error("RamCrate on '" + gameObject()->name() +
                   "': no BrokenConstruction, the crate cannot break");
        warned_ = true;
        return;
    }
    // The callback holds a Ref instead of this because the construction may outlive this
    // component; a destroyed RamCrate then simply plays nothing.
    Ref<RamCrate> self(this);
    c->onBroken = [self] {
        RamCrate* crate = self.TryGet();
        if (crate && !crate->breakEffect.empty())
            Tessor::EffectMa::SpawnEffect(crate->breakEffect, crate->transform()->position());
    };
}

void RamCrate::CollisionEnter1(const Collision& collision, Tessor::PhysicsParentDelivery*) {
    BrokenConstruction* c = construction.TryGet();
    if (!c || c->isBroken || !collision.rigidbody) return;
    // The limit is inclusive: with minSpeed 1, a contact at 0.9 does nothing and one at 1.0 does
    // the full damage, which does not grow with speed.
    if (collision.relativeVelocity.magnitude() < minSpeed) return;
    c->SetHurt(damage);
}

RTTR_REGISTRATION {
    engine::reflect::Class<RamCrate>("RamCrate")
        .Constructible()
        .Field("construction", &RamCrate::construction)
        .Field("minSpeed", &RamCrate::minSpeed)
        .Field("damage", &RamCrate::damage)
        .Field("breakEffect", &RamCrate::breakEffect);
}
