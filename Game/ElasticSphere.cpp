#include "Game/ElasticSphere.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Collision.h"
#include "Engine/Reflect/Register.h"
#include "Game/BaseTank.h"

using namespace engine;

void ElasticSphere::Start() {
    animator_ = GetComponent<Animator>();
    if (transform()->childCount() > 0) target = transform()->GetChild(0);
}

void ElasticSphere::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject) return;
    if (auto* tank = collision.gameObject->GetComponent<BaseTank>()) Crash(tank);
}

void ElasticSphere::OnTriggerEnter(Collider* other) {
    if (!other) return;
    if (auto* tank = other->GetComponent<BaseTank>()) Crash(tank);
}

void ElasticSphere::Crash(BaseTank* tank) {
    if (!tank) return;
    if (Rigidbody* rb = tank->body()) {
        if (Transform* t = target.TryGet())
            rb->set_velocity((t->position() - tank->transform()->position()).normalized() * 15.0f);
        else
            rb->set_velocity(rb->velocity() * -1.4f);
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
