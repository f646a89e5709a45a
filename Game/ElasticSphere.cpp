/*
 * Launches tanks that touch the sphere. Collisions, triggers and direct calls of Crash all end in
 * Bounce and differ only in where the incoming velocity comes from; Bounce then sets the tank's
 * velocity and plays the animation.
 */
#include "Game/ElasticSphere.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Collision.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Reflect/Register.h"
#include "Game/BaseTank.h"

using namespace engine;

void ElasticSphere::Start() {
    animator_ = GetComponent<Animator>();
    // A first child replaces any target set through the field; without children the field's value
    // stays.
    if (transform()->childCount() > 0) target = transform()->GetChild(0);
}

// The solver has already stopped the tank when the contact is reported: the
// bounce starts from its velocity before the contact.
void ElasticSphere::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject) return;
    auto* tank = collision.gameObject->GetComponent<BaseTank>();
    if (!tank) return;
    // Adding the sphere's own velocity turns the relative velocity into the tank's world velocity;
    // a sphere without a body counts as still.
    Vector3 own = Vector3::zero;
    if (auto* self = GetComponent<Rigidbody>()) own = self->velocity();
    Bounce(tank, collision.relativeVelocity + own);
}

void ElasticSphere::OnTriggerEnter(Collider* other) {
    if (!other) return;
    if (auto* tank = other->GetComponent<BaseTank>()) Crash(tank);
}

void ElasticSphere::Crash(BaseTank* tank) {
    if (!tank) return;
    Rigidbody* rb = tank->body();
    Bounce(tank, rb ? rb->velocity() : Vector3::zero);
}

void ElasticSphere::Bounce(BaseTank* tank, const Vector3& incoming) {
    if (Rigidbody* rb = tank->body()) {
        // With a target the tank leaves at 15 units per second, however fast it came. Without one,
        // an incoming (0, 0, -5) becomes (0, 0, 7).
        if (Transform* t = target.TryGet())
            rb->set_velocity((t->position() - tank->transform()->position()).normalized() * 15.0f);
        else
            rb->set_velocity(incoming * -1.4f);
    }
    if (Animator* anim = animator_.TryGet()) {
        anim->Play("tanqiu_01");
    } else if (!animatorWarned_) {
        animatorWarned_ = true;
        Log::Error("ElasticSphere: no Animator on " + gameObject()->name());
    }
}

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<ElasticSphere>("ElasticSphere")
        .Constructible()
        .Field("target", &ElasticSphere::target)
        .Method("Crash", &ElasticSphere::Crash);
}
