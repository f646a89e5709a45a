/*
 * Casts one ray per wheel and turns its hit into suspension and tyre forces on the body. The
 * three-argument Simulate does the work; the shorter one first finds the body and counts the
 * wheels sharing it. A step leaves its results in the wheel's fields, which GetGroundHit and
 * GetWorldPose then read. RayEnds repeats the ray geometry of Simulate, so a change to one must be
 * made in the other.
 */
#include "Engine/Physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"

namespace engine {

namespace {

// Nearest solid collider below the wheel, skipping its own body and ignored pairs.
struct WheelRay : btCollisionWorld::RayResultCallback {
    const PhysicsWorld& w;
    const WheelCollider* wheel;
    const btCollisionObject* own;
    Collider* collider = nullptr;
    btVector3 normal;
    WheelRay(const PhysicsWorld& world, const WheelCollider* wc, const btCollisionObject* o)
        : w(world), wheel(wc), own(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return o != own && o->hasContactResponse();
    }
    // Bullet clips the ray to the fraction returned here. Returning the current closest fraction
    // for a rejected hit leaves the search open to colliders behind it.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const btCollisionObject* o = r.m_collisionObject;
        int idx = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // The triangle index is passed on only for objects marked kUserBody; for others -1 is
        // passed.
        Collider* c = w.ResolveCollider(o, o->getUserIndex() == kUserBody ? idx : -1);
        if (!c || c->isTrigger() || !w.ShouldCollide(wheel, c)) return m_closestHitFraction;
        collider = c;
        // Bullet may give the normal in the object's own frame, in which case the object's
        // rotation brings it to world space.
        normal = normalInWorld ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // hasHit() tests this pointer, so without it Simulate would treat the wheel as airborne.
        m_collisionObject = o;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

}  // namespace

WheelCollider::WheelCollider() = default;
WheelCollider::~WheelCollider() = default;

std::unique_ptr<btCollisionShape> WheelCollider::CreateShape(const Vector3&) const { return nullptr; }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    Transform* t = transform();
    float e = std::clamp(lastExtension_ < 0 ? suspensionDistance : extension_, 0.0f,
                         std::max(0.0f, suspensionDistance));
    position = t->TransformPoint(center) - t->up() * e;
    // Read right to left: the wheel spins about its axle, then that axle is steered, then the
    // object's rotation applies.
    rotation = t->rotation() * Quaternion::Euler(0, steerAngle, 0) * Quaternion::Euler(spinDegrees_, 0, 0);
}

void WheelCollider::RayEnds(Vector3& from, Vector3& to) const {
    Transform* t = transform();
    Vector3 up = t->up();
    from = t->TransformPoint(center);
    float r = std::max(1e-3f, std::isfinite(radius) ? radius : 0.5f);
    float travel = std::max(0.0f, std::isfinite(suspensionDistance) ? suspensionDistance : 0.0f);
    to = from - up * (travel + r);
}

void WheelCollider::Simulate(float dt) {
    Rigidbody* rb = attachedRigidbody();
    int wheelsOnBody = 0;
    if (rb)
        for (WheelCollider* other : PhysicsWorld::Get().wheels())
            if (other->attachedRigidbody() == rb) ++wheelsOnBody;
    Simulate(dt, rb, wheelsOnBody);
}

void WheelCollider::Simulate(float dt, Rigidbody* rb, int wheelsOnBody) {
    grounded_ = false;
    if (!rb || !rb->runtime() || !enabled() || dt <= 0) {
        extension_ = suspensionDistance;
        return;
    }
    PhysicsWorld& w = PhysicsWorld::Get();
    Transform* t = transform();
    Vector3 up = t->up();
    Vector3 origin = t->TransformPoint(center);
    // The floor keeps the torque and rpm divisions by r finite.
    float r = std::max(1e-3f, std::isfinite(radius) ? radius : 0.5f);
    float travel = std::max(0.0f, std::isfinite(suspensionDistance) ? suspensionDistance : 0.0f);
    float len = travel + r;
    btVector3 from = ToBt(origin), to = ToBt(origin - up * len);
    WheelRay ray(w, this, rb->runtime()->body.get());
    w.WheelRayTest(from, to, ray);
    // In the air the spring rests at full travel, so a landing measures its compression speed from
    // there. With a damping rate of 0.25 and dt 0.02 the spin keeps 0.995 of its speed per step.
    if (!ray.hasHit()) {
        extension_ = travel;
        lastExtension_ = travel;
        rpm_ *= std::max(0.0f, 1.0f - wheelDampingRate * dt);
        spinDegrees_ = std::fmod(spinDegrees_ + rpm_ * 6.0f * dt, 360.0f);
        return;
    }
    // With radius 0.5 and suspension 0.3 the ray is 0.8 long; a hit at fraction 0.75 is 0.6 away,
    // so e is 0.1. The default spring then pushes with 35000 * (0.15 - 0.1) = 1750 before damping.
    float hitDist = ray.m_closestHitFraction * len;
    float e = hitDist - r;
    if (lastExtension_ < 0) lastExtension_ = e;
    float rate = (e - lastExtension_) / dt;
    lastExtension_ = e;
    // Only the reported extension is clamped. The force uses the raw e, so ground nearer than the
    // radius still pushes harder.
    extension_ = std::clamp(e, 0.0f, travel);

    const JointSpring& s = suspensionSpring;
    float force = s.spring * (std::clamp(s.targetPosition, 0.0f, 1.0f) * travel - e) - s.damper * rate;
    if (!std::isfinite(force) || force < 0) force = 0;

    Vector3 n = FromBt(ray.normal).normalized();
    Vector3 wheelPos = origin - up * extension_;
    Vector3 hitPoint = origin - up * hitDist;
    rb->AddForceAtPosition(up * force, wheelPos, ForceMode::Force);

    // Tyre forces in the ground plane.
    Vector3 fwd = Quaternion::AngleAxis(steerAngle, up) * t->forward();
    // Taking out the part along the normal lays the heading in the ground plane, so tyre forces do
    // not lift the body on slopes.
    fwd = (fwd - n * Vector3::Dot(fwd, n)).normalized();
    Vector3 side = Vector3::Cross(n, fwd).normalized();
    Vector3 v = rb->GetPointVelocity(hitPoint);
    float vf = Vector3::Dot(v, fwd), vs = Vector3::Dot(v, side);
    float share = rb->mass() / std::max(1, wheelsOnBody);
    float sideMax = sidewaysFriction.stiffness * sidewaysFriction.extremumValue * force;
    // The force that would cancel the side speed of this wheel's share of the mass in one step,
    // limited by grip. With a share of 250, vs 0.1 and dt 0.02 that is -1250; a load of 1000 at
    // default friction cuts it to -1000.
    float fs = std::clamp(-vs * share / dt, -sideMax, sideMax);
    float fwdMax = forwardFriction.stiffness * forwardFriction.extremumValue * force;
    float ff = std::isfinite(motorTorque) ? motorTorque / r : 0.0f;
    if (brakeTorque > 0 && std::isfinite(brakeTorque)) {
        // Capped at what stops the wheel's share within this step, so the brake alone cannot push
        // the body backwards.
        float stop = std::min(brakeTorque / r, std::fabs(vf) * share / dt);
        ff -= std::copysign(stop, vf);
    }
    ff = std::clamp(ff, -fwdMax, fwdMax);
    rb->AddForceAtPosition(side * fs + fwd * ff, wheelPos, ForceMode::Force);

    // Speed over circumference gives turns per second, times 60 for rpm. One rpm is 6 degrees per
    // second, hence the factor below.
    rpm_ = vf / (2.0f * 3.14159265f * r) * 60.0f;
    spinDegrees_ = std::fmod(spinDegrees_ + rpm_ * 6.0f * dt, 360.0f);
    hit_ = WheelHit{};
    hit_.point = hitPoint;
    hit_.normal = n;
    hit_.forwardDir = fwd;
    hit_.sidewaysDir = side;
    hit_.force = force;
    hit_.forwardSlip =
        std::fabs(vf) > 1e-3f ? (vf - rpm_ / 60.0f * 2.0f * 3.14159265f * r) / std::fabs(vf) : 0.0f;
    // The divisor is at least 1, which keeps the ratio from blowing up near standstill.
    hit_.sidewaysSlip = vs / std::max(1.0f, std::fabs(vf));
    hit_.collider = ray.collider;
    grounded_ = true;
}

}  // namespace engine
