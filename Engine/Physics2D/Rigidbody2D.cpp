/*
 * Implements a body component that works both in and out of the Box2D world. Setters store their
 * value and, where a body exists, pass it on at once, so settings made while disabled take effect
 * when AddBody reads them. Enabling creates the body and disabling removes it, with body_ being
 * null in between. Angles are in degrees here and in radians in Box2D.
 */
#include "Engine/Physics2D/Rigidbody2D.h"

#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics2D/Physics2DWorld.h"

namespace engine {

namespace {
constexpr float kRadRigidbody2D = 3.14159265f / 180.0f;
bool Finite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
std::string Who(const Rigidbody2D* rb) {
    return "Rigidbody2D on " + (rb->gameObject() ? rb->gameObject()->name() : std::string("?"));
}
}  // namespace

Rigidbody2D::Rigidbody2D() = default;
Rigidbody2D::~Rigidbody2D() {
    // Checking Exists first keeps destruction from creating a world through Get.
    if (body_ && Physics2DWorld::Exists()) Physics2DWorld::Get().RemoveBody(this);
}
void Rigidbody2D::DestroyNow() { Component::DestroyNow(); }

void Rigidbody2D::OnEngineEnable() {
    if (!body_) Physics2DWorld::Get().AddBody(this);
}
void Rigidbody2D::OnEngineDisable() {
    if (body_) Physics2DWorld::Get().RemoveBody(this);
}
void Rigidbody2D::OnParentChanged() {
    // A new parent can change which body a collider belongs to, so the next Sync has to check
    // ownership again.
    if (body_) Physics2DWorld::Get().MarkDirty();
}

void Rigidbody2D::set_bodyType(RigidbodyType2D t) {
    // Stored before ApplyMass runs, because that reads bodyType_ and acts only on dynamic bodies.
    bodyType_ = t;
    if (!body_) return;
    body_->SetType(t == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                   : t == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                     : b2_staticBody);
    body_->SetAwake(true);
    // Changing the type makes Box2D recompute the mass from the fixtures, so the chosen mass is
    // applied again.
    Physics2DWorld::Get().ApplyMass(this);
}

void Rigidbody2D::set_mass(float m) {
    // The finite test is needed as well, since NaN would pass the comparison with zero.
    if (!std::isfinite(m) || m <= 0) {
        Log::Error(Who(this) + ": mass must be positive and finite; ignored");
        return;
    }
    mass_ = m;
    if (body_) Physics2DWorld::Get().ApplyMass(this);
}

void Rigidbody2D::set_gravityScale(float g) {
    if (!std::isfinite(g)) {
        Log::Error(Who(this) + ": gravityScale must be finite; ignored");
        return;
    }
    gravityScale_ = g;
    if (body_) body_->SetGravityScale(g);
}

// The live body is the source while it exists, because collisions and gravity change its velocity
// without touching velocity_.
Vector2 Rigidbody2D::velocity() const {
    if (!body_) return velocity_;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}
void Rigidbody2D::set_velocity(const Vector2& v) {
    if (!Finite(v)) {
        Log::Error(Who(this) + ": velocity is not finite; ignored");
        return;
    }
    velocity_ = v;
    if (body_) {
        body_->SetLinearVelocity(b2Vec2(v.x, v.y));
        // Wakes the body even for a zero velocity, which Box2D's setter alone would not do.
        body_->SetAwake(true);
    }
}
float Rigidbody2D::angularVelocity() const {
    // Converts from radians per second, so about 1.571 in Box2D reads as 90 here.
    return body_ ? body_->GetAngularVelocity() / kRadRigidbody2D : angularVelocity_;
}
void Rigidbody2D::set_angularVelocity(float w) {
    if (!std::isfinite(w)) {
        Log::Error(Who(this) + ": angularVelocity is not finite; ignored");
        return;
    }
    angularVelocity_ = w;
    if (body_) body_->SetAngularVelocity(w * kRadRigidbody2D);
}
// Reads the transform, not the body, so a move made by code shows at once, before Sync passes it
// on.
Vector2 Rigidbody2D::position() const {
    Vector3 p = transform()->position();
    return {p.x, p.y};
}
float Rigidbody2D::rotation() const { return transform()->eulerAngles().z; }

void Rigidbody2D::AddForce(const Vector2& force, ForceMode2D mode) {
    if (!Finite(force)) {
        Log::Error(Who(this) + ": force is not finite; ignored");
        return;
    }
    if (!body_ || bodyType_ != RigidbodyType2D::Dynamic) return;
    // Brings pending transform and collider changes into Box2D first, so the force acts on the
    // body's current pose and mass.
    Physics2DWorld::Get().Sync();
    // An impulse changes the velocity immediately, while a force accumulates and takes effect over
    // the next step.
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
    else
        body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::AddForceAtPosition(const Vector2& force, const Vector2& position, ForceMode2D mode) {
    if (!Finite(force) || !Finite(position)) {
        Log::Error(Who(this) + ": force is not finite; ignored");
        return;
    }
    if (!body_ || bodyType_ != RigidbodyType2D::Dynamic) return;
    // Matters more here than in AddForce: the torque depends on the distance from the point to the
    // centre of mass, which would be wrong with a stale pose.
    Physics2DWorld::Get().Sync();
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulse(b2Vec2(force.x, force.y), b2Vec2(position.x, position.y), true);
    else
        body_->ApplyForce(b2Vec2(force.x, force.y), b2Vec2(position.x, position.y), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    // Unlike the force methods, this drops a non-finite value without logging it.
    if (!std::isfinite(torque) || !body_ || bodyType_ != RigidbodyType2D::Dynamic) return;
    if (mode == ForceMode2D::Impulse)
        body_->ApplyAngularImpulse(torque, true);
    else
        body_->ApplyTorque(torque, true);
}

}  // namespace engine
