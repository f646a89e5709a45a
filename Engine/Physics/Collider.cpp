/*
 * Keeps a collider component in step with the physics world and answers geometric questions about
 * that one collider. Engine enable and disable calls register and unregister it, inWorld_
 * remembers which state holds, and shape or material changes are passed on only while it is
 * registered. The bounds, closest-point and ray queries build a temporary Bullet shape from the
 * current scale and place it with ShapeWorldPose(), so they need no registration.
 */
#include "Engine/Physics/Collider.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    if (inWorld_ && PhysicsWorld::Exists()) PhysicsWorld::Get().RemoveCollider(this);
    // Runs even for a collider that is not registered, as ignored pairs go by instance id.
    PhysicsWorld::ForgetIgnoredPairs(GetInstanceID());
}

void Collider::set_enabled(bool e) {
    if (enabled_ == e) return;
    // Set before the callbacks because OnEngineEnable() checks it. On an inactive object only the
    // flag changes.
    enabled_ = e;
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    if (e)
        OnEngineEnable();
    else
        OnEngineDisable();
}

void Collider::set_isTrigger(bool t) {
    if (isTrigger_ == t) return;
    isTrigger_ = t;
    MarkShapeDirty();
}

void Collider::set_sharedMaterial(PhysicMaterial* m) {
    sharedMaterial_ = m;
    MarkShapeDirty();
}

PhysicMaterial* Collider::material() {
    if (!ownMaterial_) {
        ownMaterial_ = std::make_unique<PhysicMaterial>(name() + " (Instance)");
        if (PhysicMaterial* s = sharedMaterial()) {
            ownMaterial_->bounciness = s->bounciness;
            ownMaterial_->dynamicFriction = s->dynamicFriction;
            ownMaterial_->staticFriction = s->staticFriction;
            ownMaterial_->frictionCombine = s->frictionCombine;
            ownMaterial_->bounceCombine = s->bounceCombine;
        }
        // From here the shared pointer refers to the copy owned by this collider, so later edits
        // through material() leave the original material untouched.
        sharedMaterial_ = ownMaterial_.get();
        MarkShapeDirty();
    }
    return ownMaterial_.get();
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>(true) : nullptr;
}

void Collider::ShapeWorldPose(Vector3& position, Quaternion& rotation) const {
    Transform* t = transform();
    // The centre is in local units and goes through the whole transform. Scale is not part of the
    // returned pose; it reaches the shape through CreateShape().
    position = t->TransformPoint(shapeCenter());
    rotation = t->rotation() * shapeRotation();
}

void Collider::MarkShapeDirty() {
    if (inWorld_ && PhysicsWorld::Exists()) PhysicsWorld::Get().ColliderChanged(this);
}

void Collider::OnEngineEnable() {
    if (!enabled_ || inWorld_) return;
    inWorld_ = true;
    PhysicsWorld::Get().AddCollider(this);
}

void Collider::OnEngineDisable() {
    if (!inWorld_) return;
    inWorld_ = false;
    PhysicsWorld::Get().RemoveCollider(this);
}

void Collider::OnParentChanged() {
    // A new parent can change which Rigidbody attachedRigidbody() finds.
    if (inWorld_) PhysicsWorld::Get().StructureChanged();
}

void Collider::DestroyNow() { Component::DestroyNow(); }

namespace {
// A shape for geometric helpers: the world's when registered, else a fresh one.
struct ShapeRef {
    std::unique_ptr<btCollisionShape> owned;
    btCollisionShape* shape = nullptr;
};
// The returned struct owns the shape, so callers keep it alive for as long as Bullet uses the raw
// pointer.
ShapeRef ShapeOf(const Collider* c) {
    ShapeRef r;
    r.owned = c->CreateShape(c->transform()->lossyScale());
    r.shape = r.owned.get();
    return r;
}
}  // namespace

Bounds Collider::bounds() const {
    Vector3 p;
    Quaternion q;
    ShapeWorldPose(p, q);
    ShapeRef s = ShapeOf(this);
    if (!s.shape) return Bounds(p, Vector3::zero);
    btVector3 mn, mx;
    // The box encloses the rotated shape: a unit cube turned 45 degrees about y is about 1.41 wide
    // in x and z.
    s.shape->getAabb(BtPose(p, q), mn, mx);
    Bounds b;
    b.SetMinMax(FromBt(mn), FromBt(mx));
    return b;
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
    ShapeRef s = ShapeOf(this);
    // GJK handles convex shapes only; for others the query point comes back unchanged.
    if (!s.shape || !s.shape->isConvex()) return position;
    Vector3 p;
    Quaternion q;
    ShapeWorldPose(p, q);
    btSphereShape point(0);
    btVoronoiSimplexSolver simplex;
    btGjkPairDetector gjk(static_cast<btConvexShape*>(s.shape), &point, &simplex, nullptr);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = BtPose(p, q);
    in.m_transformB = btTransform(btQuaternion::getIdentity(), ToBt(position));
    btPointCollector out;
    // For a surface at x = 1 and a query at x = 3, the point is 3, the normal -1 and the distance
    // 2, giving 3 - 2 = 1.
    gjk.getClosestPoints(in, out, nullptr);
    if (!out.m_hasResult || out.m_distance <= 0) return position;  // inside
    // The collector gives the point on B (the query point) and the normal from A to B.
    return FromBt(out.m_pointInWorld + out.m_normalOnBInWorld * out.m_distance);
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    ShapeRef s = ShapeOf(this);
    if (!s.shape || maxDistance <= 0) return false;
    Vector3 p;
    Quaternion q;
    ShapeWorldPose(p, q);
    btCollisionObject obj;
    obj.setCollisionShape(s.shape);
    obj.setWorldTransform(BtPose(p, q));
    // The cap keeps the end point finite for an infinite maxDistance. The hit fraction is relative
    // to len, so 0.25 of 40 is a distance of 10.
    float len = std::min(maxDistance, 1.0e6f);
    btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + ray.direction * len);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), &obj, s.shape,
                                    obj.getWorldTransform(), cb);
    if (!cb.hasHit()) return false;
    hit = RaycastHit{};
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld).normalized();
    hit.distance = cb.m_closestHitFraction * len;
    hit.collider = const_cast<Collider*>(this);
    hit.rigidbody = attachedRigidbody();
    hit.transform = hit.rigidbody ? hit.rigidbody->transform() : transform();
    return true;
}

}  // namespace engine
