#include "Game/ElasticPlane.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Collision.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Reflect/Register.h"
#include "Game/BaseTank.h"

using namespace engine;

// By the time a contact is reported the solver has already stopped the tank, so
// the bounce uses the tank's velocity from before the contact.
void ElasticPlane::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject) return;
    auto* tank = collision.gameObject->GetComponent<BaseTank>();
    if (!tank) return;
    Rigidbody* rb = tank->body();
    if (!rb) return;
    Vector3 own = Vector3::zero;
    if (auto* self = GetComponent<Rigidbody>()) own = self->velocity();
    rb->set_velocity((collision.relativeVelocity + own) * -1.4f);
}

// A trigger does not stop the tank: its current velocity is the one it came with.
void ElasticPlane::OnTriggerEnter(Collider* other) {
    auto* tank = other ? other->GetComponent<BaseTank>() : nullptr;
    if (!tank) return;
    if (Rigidbody* rb = tank->body()) rb->set_velocity(rb->velocity() * -1.4f);
}

RTTR_REGISTRATION { engine::reflect::Class<ElasticPlane>("ElasticPlane").Constructible(); }
