#include "Game/ElasticPlane.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Collision.h"
#include "Engine/Reflect/Register.h"
#include "Game/BaseTank.h"

using namespace engine;

void ElasticPlane::OnCollisionEnter(const Collision& collision) {
    if (collision.gameObject) Bounce(collision.gameObject->GetComponent<BaseTank>());
}

void ElasticPlane::OnTriggerEnter(Collider* other) {
    if (other) Bounce(other->GetComponent<BaseTank>());
}

void ElasticPlane::Bounce(BaseTank* tank) {
    if (!tank) return;
    if (Rigidbody* rb = tank->body()) rb->set_velocity(rb->velocity() * -1.4f);
}

RTTR_REGISTRATION { engine::reflect::Class<ElasticPlane>("ElasticPlane").Constructible(); }
