/*
 * Acts only when the object hit carries a BaseTank and at least one contact point is reported; the
 * direction comes from this object's heading, not from the tank's motion.
 */
#include "Game/Tornado.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collision.h"
#include "Engine/Reflect/Register.h"
#include "Game/BaseTank.h"

using namespace engine;

void Tornado::OnCollisionEnter(const Collision& collision) {
    auto* tank = collision.gameObject ? collision.gameObject->GetComponent<BaseTank>() : nullptr;
    if (!tank || collision.contacts.empty()) return;
    const ContactPoint& contact = collision.contacts.front();
    Vector3 n = contact.normal;
    Vector3 f = transform()->forward();
    // Mirrors f about the unit normal n: f (0, 0, 1) and n (0, 0, -1) have dot product -1, giving
    // d (0, 0, -1).
    Vector3 d = f - 2.0f * Vector3::Dot(f, n) * n;
    transform()->set_rotation(Quaternion::FromToRotation(Vector3::forward, d));
    if (Rigidbody* rb = tank->body()) rb->set_velocity(d.normalized() * speed);
    Log::Info("反弹");
    tank->Highlight();
}

RTTR_REGISTRATION {
    engine::reflect::Class<Tornado>("Tornado").Constructible().Field("speed", &Tornado::speed);
}
