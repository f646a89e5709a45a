/*
 * Turns both kinds of contact, trigger and solid, into one call of DD, searching upwards from the
 * touched collider to find the tank.
 */
#include "Game/Mine.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Collision.h"
#include "Engine/Reflect/Register.h"
#include "Game/BaseTank.h"

using namespace engine;

void Mine::OnTriggerEnter(Collider* other) {
    if (other) DD(other->GetComponentInParent<BaseTank>());
}

void Mine::OnCollisionEnter(const Collision& collision) {
    if (collision.collider) DD(collision.collider->GetComponentInParent<BaseTank>());
}

void Mine::DD(BaseTank* tank) {
    // One tank can touch with several colliders; the isDead test keeps later contacts from killing
    // it and logging again.
    if (!tank || tank->isDead) return;
    tank->Death();
    Log::Info("游戏结束");
}

RTTR_REGISTRATION { engine::reflect::Class<Mine>("Mine").Constructible().Method("DD", &Mine::DD); }
