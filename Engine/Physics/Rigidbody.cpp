/*
 * Keeps a body's designer values in plain fields and passes changes on to the Bullet body while
 * there is one. Enabling adds the body to PhysicsWorld and disabling removes it; `runtime_` tells
 * whether it is there. Setters check their input, store it and then notify the world:
 * ApplyBodySettings for values a live body can take, BodyChanged for those that need it recreated.
 * Velocities, forces and sleep calls go straight to Bullet, while MovePosition and MoveRotation
 * leave targets for the next step.
 */
#include "Engine/Physics/Rigidbody.h"

#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/PhysicsWorld.h"

namespace engine {

namespace {
// Falls back to "?" so that a component without an object can still log.
std::string Who(const Rigidbody* rb) {
    return "Rigidbody on " + (rb->gameObject() ? rb->gameObject()->name() : std::string("?"));
}
// Null without a runtime, and also when the runtime exists but its Bullet body has not been built,
// so testing `runtime_` alone is not enough before using the result.
btRigidBody* Bt(const Rigidbody* rb) { return rb->runtime() ? rb->runtime()->body.get() : nullptr; }
}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    // Get() creates the world on first use; asking Exists() first keeps a destructor from creating
    // one just to remove a body.
    if (runtime_ && PhysicsWorld::Exists()) PhysicsWorld::Get().RemoveBody(this);
}

void Rigidbody::DestroyNow() { Component::DestroyNow(); }

void Rigidbody::OnEngineEnable() {
    if (!runtime_) PhysicsWorld::Get().AddBody(this);
}
void Rigidbody::OnEngineDisable() {
    if (runtime_) PhysicsWorld::Get().RemoveBody(this);
}
void Rigidbody::OnParentChanged() {
    // Only marks the structure dirty, so several parent changes before a sync are handled
    // together.
    if (runtime_) PhysicsWorld::Get().StructureChanged();
}

// Also guards velocities and positions: a NaN that reached the solver would spread to whatever the
// body touches. On false the caller must return with its state unchanged.
bool Rigidbody::CheckForce(const Vector3& v, const char* what) const {
    if (IsFinite(v)) return true;
    Log::Error(Who(this) + ": " + what + " is not finite; ignored");
    return false;
}

void Rigidbody::set_mass(float m) {
    // NaN fails every comparison, so `m <= 0` alone would let it through. Zero is refused because
    // Bullet treats a zero mass as a static body.
    if (!std::isfinite(m) || m <= 0) {
        Log::Error(Who(this) + ": mass must be positive and finite (got " + std::to_string(m) + "); ignored");
        return;
    }
    mass_ = m;
    if (runtime_) PhysicsWorld::Get().BodyChanged(this);
}

void Rigidbody::set_drag(float d) {
    if (!std::isfinite(d) || d < 0) {
        Log::Error(Who(this) + ": drag must be zero or positive; ignored");
        return;
    }
    drag_ = d;
    if (runtime_) PhysicsWorld::Get().ApplyBodySettings(this);
}

void Rigidbody::set_collisionDetectionMode(CollisionDetectionMode m) {
    collisionDetection_ = m;
    if (runtime_) PhysicsWorld::Get().ApplyBodySettings(this);
}

void Rigidbody::set_angularDrag(float d) {
    if (!std::isfinite(d) || d < 0) {
        Log::Error(Who(this) + ": angularDrag must be zero or positive; ignored");
        return;
    }
    angularDrag_ = d;
    if (runtime_) PhysicsWorld::Get().ApplyBodySettings(this);
}

void Rigidbody::set_sleepThreshold(float e) {
    if (!std::isfinite(e) || e < 0) {
        Log::Error(Who(this) + ": sleepThreshold must be zero or positive; ignored");
        return;
    }
    sleepThreshold_ = e;
    if (runtime_) PhysicsWorld::Get().ApplyBodySettings(this);
}

Vector3 Rigidbody::velocity() const {
    // A kinematic body answers from the stored field, not from Bullet.
    if (auto* b = Bt(this)) return isKinematic_ ? velocity_ : FromBt(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::set_velocity(Vector3 v) {
    if (!CheckForce(v, "velocity")) return;
    velocity_ = v;
    if (auto* b = Bt(this); b && !isKinematic_) {
        b->setLinearVelocity(ToBt(v));
        // Setting a zero velocity does not wake the body, so code that does it every frame does
        // not keep a resting body awake.
        if (v.sqrMagnitude() > 0) b->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (auto* b = Bt(this)) return isKinematic_ ? angularVelocity_ : FromBt(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::set_angularVelocity(Vector3 w) {
    if (!CheckForce(w, "angularVelocity")) return;
    angularVelocity_ = w;
    if (auto* b = Bt(this); b && !isKinematic_) {
        b->setAngularVelocity(ToBt(w));
        if (w.sqrMagnitude() > 0) b->activate(true);
    }
}

void Rigidbody::set_maxAngularVelocity(float w) {
    if (!std::isfinite(w) || w < 0) {
        Log::Error(Who(this) + ": maxAngularVelocity must be zero or positive; ignored");
        return;
    }
    // Only the field changes here; unlike the neighbouring setters, no call to the world follows.
    maxAngularVelocity_ = w;
}

void Rigidbody::set_useGravity(bool g) {
    useGravity_ = g;
    if (runtime_) {
        PhysicsWorld::Get().ApplyBodySettings(this);
        // A sleeping body is not simulated, so without this it would stay hanging or resting after
        // the switch.
        if (auto* b = Bt(this)) b->activate(true);
    }
}

void Rigidbody::set_isKinematic(bool k) {
    if (isKinematic_ == k) return;
    // The velocities must be read before the flag flips and the body is recreated: from then on
    // velocity() and angularVelocity() answer from these fields.
    if (auto* b = Bt(this); b && k) {
        velocity_ = FromBt(b->getLinearVelocity());
        angularVelocity_ = FromBt(b->getAngularVelocity());
    }
    isKinematic_ = k;
    if (runtime_) {
        PhysicsWorld::Get().BodyChanged(this);
        // Applies the pending recreation now, without transform moves, so that calls made right
        // after the switch meet a body of the new kind.
        PhysicsWorld::Get().Sync(false);
    }
}

void Rigidbody::set_detectCollisions(bool d) {
    detectCollisions_ = d;
    if (runtime_) PhysicsWorld::Get().BodyChanged(this);
}

Vector3 Rigidbody::centerOfMass() const {
    if (runtime_ && !centerOfMassSet_) {
        // The computed centre depends on the colliders, so pending collider changes are applied
        // before it is read.
        PhysicsWorld::Get().Sync(false);
        return runtime_->com;
    }
    return centerOfMass_;
}

void Rigidbody::set_centerOfMass(const Vector3& c) {
    if (!CheckForce(c, "centerOfMass")) return;
    centerOfMass_ = c;
    // A flag, not the value, marks an explicit centre, so (0, 0, 0) can be set on purpose.
    centerOfMassSet_ = true;
    if (runtime_) PhysicsWorld::Get().BodyChanged(this);
}

void Rigidbody::ResetCenterOfMass() {
    centerOfMassSet_ = false;
    if (runtime_) PhysicsWorld::Get().BodyChanged(this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    Transform* t = transform();
    // Scale is left out, as the centre is kept in unscaled units: an unrotated object at (0, 2, 0)
    // with centre (1, 0, 0) gives (1, 2, 0).
    return t->position() + t->rotation() * centerOfMass();
}

void Rigidbody::set_constraints(RigidbodyConstraints c) {
    constraints_ = c;
    if (runtime_) PhysicsWorld::Get().ApplyBodySettings(this);
}

void Rigidbody::set_freezeRotation(bool f) {
    // Clears just the FreezeRotation bits, so position locks survive either way.
    int c = static_cast<int>(constraints_) & ~static_cast<int>(RigidbodyConstraints::FreezeRotation);
    if (f) c |= static_cast<int>(RigidbodyConstraints::FreezeRotation);
    set_constraints(static_cast<RigidbodyConstraints>(c));
}

Vector3 Rigidbody::position() const { return transform()->position(); }
void Rigidbody::set_position(const Vector3& p) {
    if (!CheckForce(p, "position")) return;
    transform()->set_position(p);
}
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }
void Rigidbody::set_rotation(const Quaternion& q) { transform()->set_rotation(q.normalized()); }

void Rigidbody::MovePosition(const Vector3& p) {
    if (!CheckForce(p, "MovePosition target")) return;
    if (!runtime_) {
        transform()->set_position(p);
        return;
    }
    // The target waits for the next step; a second call before then replaces the first.
    runtime_->movePosition = p;
    runtime_->hasMovePosition = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    // One NaN or infinite component makes the whole sum non-finite, and opposite infinities add up
    // to NaN, so a single test covers all four.
    if (!std::isfinite(q.x + q.y + q.z + q.w)) {
        Log::Error(Who(this) + ": MoveRotation target is not finite; ignored");
        return;
    }
    if (!runtime_) {
        transform()->set_rotation(q.normalized());
        return;
    }
    runtime_->moveRotation = q.normalized();
    runtime_->hasMoveRotation = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!CheckForce(force, "force")) return;
    btRigidBody* b = Bt(this);
    // The force is dropped, not queued, when there is no Bullet body or it is kinematic.
    if (!b || isKinematic_) return;
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass, so multiplying first cancels it: with mass 4, an
            // acceleration of 3 becomes a force of 12, and 12 / 4 is 3 again.
            b->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            b->applyCentralImpulse(f * mass_);
            break;
    }
    b->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    // Just the rotation is applied, so the object's scale does not change the strength.
    AddForce(transform()->rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!CheckForce(torque, "torque")) return;
    btRigidBody* b = Bt(this);
    if (!b || isKinematic_) return;
    btVector3 t = ToBt(torque);
    // Acceleration and VelocityChange ignore the inertia: they change the angular
    // velocity directly.
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        case ForceMode::Acceleration: {
            btScalar dt = std::max(1e-4f, Time::fixedDeltaTime());
            // setAngularVelocity does not apply the angular factor as applyTorque does, so it is
            // multiplied in here to keep locked axes still. The gain of one fixed step is added at
            // once: 10 rad/s² at a step of 0.02 s adds 0.2 rad/s.
            b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor() * dt);
            break;
        }
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
            break;
    }
    b->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(transform()->rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (!CheckForce(force, "force") || !CheckForce(position, "force position")) return;
    btRigidBody* b = Bt(this);
    if (!b || isKinematic_) return;
    PhysicsWorld::Get().Sync(false);
    // Bullet expects the lever arm from the centre of mass, in world axes.
    btVector3 rel = ToBt(position) - b->getCenterOfMassPosition();
    btVector3 f = ToBt(force);
    // The mass cancels for the linear part only; the turn still depends on the inertia.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= mass_;
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        b->applyForce(f, rel);
    else
        b->applyImpulse(f, rel);
    b->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!std::isfinite(force) || !std::isfinite(radius) || !CheckForce(position, "explosion position"))
        return;
    Vector3 com = worldCenterOfMass();
    // Lowering the origin tilts the push upwards. The distance and falloff below are measured from
    // this lowered point too.
    Vector3 from = position - Vector3(0, upwardsModifier, 0);
    Vector3 d = com - from;
    float dist = d.magnitude();
    if (radius > 0 && dist > radius) return;
    // With force 100, radius 10 and distance 4 the falloff is 0.6 and the push 60. A radius of
    // zero or less means full force at any distance.
    float falloff = radius > 0 ? 1.0f - dist / radius : 1.0f;
    // At the origin itself there is no direction to normalise, so the push goes straight up.
    Vector3 dir = dist > 1e-5f ? d / dist : Vector3::up;
    AddForceAtPosition(dir * (force * falloff), com, mode);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    btRigidBody* b = Bt(this);
    if (!b) return velocity_;
    if (isKinematic_) return velocity_;
    // Adds the spin's share to the linear velocity: a body turning in place at 2 rad/s moves at 2
    // m/s one metre from its axis.
    return FromBt(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
}

void Rigidbody::Sleep() {
    if (btRigidBody* b = Bt(this); b && !isKinematic_) {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        // The forced call sets the state even where setActivationState would leave it alone, as on
        // a body with deactivation disabled. The velocities are cleared first so that waking does
        // not resume the old motion.
        b->forceActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = Bt(this)) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* b = Bt(this);
    // False for a kinematic body, and for one that has no Bullet body.
    return b && !isKinematic_ && !b->isActive();
}

}  // namespace engine
