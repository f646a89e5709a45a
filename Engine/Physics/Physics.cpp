/*
 * Scene queries and global physics settings are carried out on the Bullet world here. A query
 * checks its input, has the world synced through W(), and hands Bullet a callback: needsCollision
 * drops objects by mask and trigger rule before the shape test, and addSingleResult turns a raw
 * result into the collider it belongs to. Casts give the nearest hit or a list sorted by distance;
 * overlaps give colliders in sequence order. Settings are stored apart from the world, and gravity
 * and the ignore rules are also pushed to it when it exists.
 */
#include "Engine/Physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"

namespace engine {

namespace {

constexpr float kMaxRay = 1.0e6f;  // "infinite" rays are cut here (Bullet works with segments)

bool HitTriggers(QueryTriggerInteraction q) {
    if (q == QueryTriggerInteraction::UseGlobal) return PhysicsWorld::Settings().queriesHitTriggers;
    return q == QueryTriggerInteraction::Collide;
}

// SyncForQuery runs before the world is handed out, so a query that calls Get() instead must have
// synced already, as DoRaycast does by way of PrepareRayQuery.
PhysicsWorld& W() {
    PhysicsWorld& w = PhysicsWorld::Get();
    w.SyncForQuery();
    return w;
}

// The user index says what the user pointer points to, so it must be checked before the cast; an
// object with neither index is left out of queries. For a body this is only a first sieve, since
// one acceptable child lets the whole body through.
bool ObjectMayPass(const PhysicsWorld& w, const btCollisionObject* o, int mask, bool triggers) {
    if (o->getUserIndex() == kUserCollider)
        return w.QueryAccepts(static_cast<const Collider*>(o->getUserPointer()), mask, triggers);
    if (o->getUserIndex() == kUserBody) {
        // A hit on a body is reported as one of its colliders, and only when that one
        // passes the mask: with none that could, its shapes need no test.
        for (const Collider* c : static_cast<const Rigidbody*>(o->getUserPointer())->runtime()->children)
            if (w.QueryAccepts(c, mask, triggers)) return true;
        return false;
    }
    return false;
}

RaycastHit MakeHit(Collider* c, const btVector3& point, btVector3 normal, float distance,
                   const btVector3& dir, int tri) {
    RaycastHit h;
    h.point = FromBt(point);
    // The normal is turned to face the query: a ray going down, (0,-1,0), that meets a normal of
    // (0,-1,0) has a dot product of 1, so (0,1,0) is reported.
    if (normal.dot(dir) > 0) normal = -normal;
    // A zero-length normal is passed on as it is, because normalizing it would divide by zero.
    h.normal = FromBt(normal.length2() > 0 ? normal.normalized() : normal);
    h.distance = distance;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    // With a body present this is the body's transform, which can differ from that of the collider
    // that was hit.
    h.transform = h.rigidbody ? h.rigidbody->transform() : c->transform();
    h.triangleIndex = tri;
    return h;
}

// Serves both nearest-hit and all-hits rays. With `all` false each accepted hit replaces `best`
// and shortens the ray; with `all` true the ray keeps its full length and the hits pile up
// unsorted.
struct RayCb : btCollisionWorld::RayResultCallback {
    const PhysicsWorld& w;
    int mask;
    bool triggers, all;
    btVector3 from, to;
    float length;
    std::vector<RaycastHit> hits;
    RaycastHit best;
    RayCb(const PhysicsWorld& world, int m, bool t, bool a, const btVector3& f, const btVector3& e, float len)
        : w(world), mask(m), triggers(t), all(a), from(f), to(e), length(len) {}
    // Replaces Bullet's own group and mask test, so the callback's filter group and mask have no
    // effect.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectMayPass(w, static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const btCollisionObject* o = r.m_collisionObject;
        // For a compound shape Bullet puts the child number in m_triangleIndex, for a triangle
        // mesh the triangle number. So a body's index selects the collider and is reported as -1,
        // while a static collider's index is passed on as the triangle.
        int idx = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        bool body = o->getUserIndex() == kUserBody;
        Collider* c = w.ResolveCollider(o, body ? idx : -1);
        // A body gets past needsCollision if one child is acceptable, so the child actually hit is
        // checked again. Returning the unchanged fraction keeps a rejected hit from hiding what
        // lies behind it.
        if (!c || (body && !w.QueryAccepts(c, mask, triggers))) return m_closestHitFraction;
        btVector3 n =
            normalInWorld ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // From (0,10,0) to (0,0,0) a fraction of 0.4 gives the point (0,6,0) and, with length 10,
        // a distance of 4.
        btVector3 p = from.lerp(to, r.m_hitFraction);
        RaycastHit h = MakeHit(c, p, n, r.m_hitFraction * length, to - from, body ? -1 : idx);
        // hasHit() looks at this pointer, so it must be set for DoRaycast to see a hit.
        m_collisionObject = o;
        if (all) {
            hits.push_back(h);
            return m_closestHitFraction;
        }
        best = h;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

// Does for a swept shape what RayCb does for a ray, with its own `found` flag to say that `best`
// was filled.
struct SweepCb : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld& w;
    int mask;
    bool triggers, all;
    btVector3 dir;
    float length;
    std::vector<RaycastHit> hits;
    RaycastHit best;
    bool found = false;
    SweepCb(const PhysicsWorld& world, int m, bool t, bool a, const btVector3& d, float len)
        : w(world), mask(m), triggers(t), all(a), dir(d), length(len) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectMayPass(w, static_cast<btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const btCollisionObject* o = r.m_hitCollisionObject;
        int idx = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        bool body = o->getUserIndex() == kUserBody;
        Collider* c = w.ResolveCollider(o, body ? idx : -1);
        if (!c || (body && !w.QueryAccepts(c, mask, triggers))) return m_closestHitFraction;
        // Dropped without touching the fraction, so the sweep goes on to whatever the shape meets
        // next.
        if (r.m_hitFraction <= 0) return m_closestHitFraction;  // overlapping at the start
        btVector3 n =
            normalInWorld ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit h = MakeHit(c, r.m_hitPointLocal, n, r.m_hitFraction * length, dir, body ? -1 : idx);
        if (all) {
            hits.push_back(h);
            return m_closestHitFraction;
        }
        best = h;
        found = true;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

// Colliders go into a set because Bullet reports each contact point on its own, and one collider
// can give several.
struct OverlapCb : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld& w;
    const btCollisionObject* query;
    int mask;
    bool triggers;
    std::unordered_set<Collider*> found;
    OverlapCb(const PhysicsWorld& world, const btCollisionObject* q, int m, bool t)
        : w(world), query(q), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return o != query && ObjectMayPass(w, o, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet can also report points where the surfaces are close but still apart; those have a
        // positive distance and are no overlap. Touching at exactly 0 counts.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the two objects in either order, so the other side is found by
        // comparing with the query object.
        bool otherIs1 = w0->getCollisionObject() == query;
        const btCollisionObjectWrapper* ow = otherIs1 ? w1 : w0;
        int idx = otherIs1 ? i1 : i0;
        auto* c = static_cast<Collider*>(ow->getCollisionShape()->getUserPointer());
        const btCollisionObject* o = ow->getCollisionObject();
        if (!c) c = w.ResolveCollider(o, o->getUserIndex() == kUserBody ? idx : -1);
        if (c && w.QueryAccepts(c, mask, triggers)) found.insert(c);
        return 0;
    }
};

// The squared length must exceed 1e-12, so a direction shorter than about 1e-6 counts as zero. The
// queries normalize the direction, which needs a length to divide by.
bool CheckDir(const Vector3& dir, const char* query) {
    if (IsFinite(dir) && dir.sqrMagnitude() > 1e-12f) return true;
    Log::Error(std::string("Physics.") + query + ": the direction is zero or not finite");
    return false;
}

// Written as !(x > 0) so that NaN also gives 0, which the callers take as nothing to cast.
// Infinity becomes 1e6.
float ClampLength(float maxDistance) {
    if (!(maxDistance > 0)) return 0;
    return std::min(maxDistance, kMaxRay);
}

// PrepareRayQuery has checked the input and synced the world, so Get() is enough here and a second
// sync is avoided. On a miss *hit is left as it was.
bool DoRaycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance, int mask,
               QueryTriggerInteraction q) {
    if (!PhysicsWorld::PrepareRayQuery(origin, direction, maxDistance)) return false;
    float len = ClampLength(maxDistance);
    PhysicsWorld& w = PhysicsWorld::Get();
    btVector3 from = ToBt(origin), to = ToBt(origin + direction.normalized() * len);
    RayCb cb(w, mask, HitTriggers(q), false, from, to, len);
    w.world()->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    if (hit) *hit = cb.best;
    return true;
}

// A non-finite origin returns an empty list with no log line, while a bad direction is logged. A
// maxDistance of 0 or less also gives an empty list.
std::vector<RaycastHit> DoRaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                     int mask, QueryTriggerInteraction q) {
    if (!IsFinite(origin) || !CheckDir(direction, "RaycastAll")) return {};
    float len = ClampLength(maxDistance);
    if (len <= 0) return {};
    PhysicsWorld& w = W();
    btVector3 from = ToBt(origin), to = ToBt(origin + direction.normalized() * len);
    RayCb cb(w, mask, HitTriggers(q), true, from, to, len);
    w.world()->rayTest(from, to, cb);
    // Hits arrive in the order Bullet visits objects, not by distance; the stable sort puts the
    // nearest first and keeps the arrival order on ties.
    std::stable_sort(cb.hits.begin(), cb.hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return cb.hits;
}

// Shared by the sphere and box casts. Both ends have the same rotation, so the shape slides
// without turning, and with `all` false the list holds at most one hit. The shape is borrowed for
// the call only, which lets callers keep it on the stack.
std::vector<RaycastHit> Sweep(btConvexShape* shape, const Vector3& origin, const Quaternion& rot,
                              const Vector3& direction, float maxDistance, int mask,
                              QueryTriggerInteraction q, bool all) {
    if (!IsFinite(origin) || !CheckDir(direction, "sweep")) return {};
    float len = ClampLength(maxDistance);
    if (len <= 0) return {};
    PhysicsWorld& w = W();
    btVector3 d = ToBt(direction.normalized());
    btTransform from(ToBt(rot.normalized()), ToBt(origin)),
        to(ToBt(rot.normalized()), ToBt(origin) + d * len);
    SweepCb cb(w, mask, HitTriggers(q), all, d, len);
    w.world()->convexSweepTest(shape, from, to, cb, 0);
    if (!all) return cb.found ? std::vector<RaycastHit>{cb.best} : std::vector<RaycastHit>{};
    std::stable_sort(cb.hits.begin(), cb.hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return cb.hits;
}

// The query object is a local that is not added to the world, so nothing needs removing
// afterwards. A non-finite position gives an empty list without a log line.
std::vector<Collider*> Overlap(btCollisionShape* shape, const Vector3& pos, const Quaternion& rot, int mask,
                               QueryTriggerInteraction q) {
    if (!IsFinite(pos)) return {};
    PhysicsWorld& w = W();
    btCollisionObject obj;
    obj.setCollisionShape(shape);
    obj.setWorldTransform(BtPose(pos, rot.normalized()));
    OverlapCb cb(w, &obj, mask, HitTriggers(q));
    w.world()->contactTest(&obj, cb);
    std::vector<Collider*> out(cb.found.begin(), cb.found.end());
    // The set's order depends on pointer hashes; sorting by sequence makes the result repeatable.
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->sequence() < b->sequence(); });
    return out;
}

// Negative half extents are made positive and thin ones raised to 1e-4: (1, 0, -2) becomes (1,
// 0.0001, 2).
std::unique_ptr<btBoxShape> BoxShape(const Vector3& halfExtents) {
    Vector3 h =
        Vector3::Max(Vector3(std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)),
                     Vector3(1e-4f, 1e-4f, 1e-4f));
    auto s = std::make_unique<btBoxShape>(ToBt(h));
    // Bullet keeps a box's margin inside its half extents, so the margin must not exceed the
    // smallest of them: half extents (1, 0.0001, 2) get 0.0001.
    s->setMargin(std::min({0.01f, h.x, h.y, h.z}));
    return s;
}

// Returns the number written, not the number found: 5 found with room for 3 gives 3.
int CopyInto(const std::vector<Collider*>& found, std::span<Collider*> results) {
    size_t n = std::min(found.size(), results.size());
    std::copy_n(found.begin(), n, results.begin());
    return static_cast<int>(n);
}

}  // namespace

// Checks a ray and syncs the world without casting. DoRaycast starts with this, and MouseEvents
// calls it when it leaves a ray out, so both touch the world alike. A rejected ray returns before
// the sync.
bool PhysicsWorld::PrepareRayQuery(const Vector3& origin, const Vector3& direction, float maxDistance) {
    if (!IsFinite(origin) || !CheckDir(direction, "Raycast")) return false;
    if (ClampLength(maxDistance) <= 0) return false;
    W();
    return true;
}

Vector3 Physics::gravity() { return PhysicsWorld::Settings().gravity; }
// The setting is stored first, then pushed to the world if one exists; a non-finite vector changes
// nothing.
void Physics::set_gravity(const Vector3& g) {
    if (!IsFinite(g)) {
        Log::Error("Physics.gravity must be finite; ignored");
        return;
    }
    PhysicsWorld::Settings().gravity = g;
    if (PhysicsWorld::Exists()) {
        PhysicsWorld& w = PhysicsWorld::Get();
        w.world()->setGravity(ToBt(g));
        // Each body gets its settings again and is woken, because a sleeping body is not moved by
        // the solver and would stay where it rested.
        for (int i = 0; i < w.world()->getNumCollisionObjects(); ++i) {
            btCollisionObject* o = w.world()->getCollisionObjectArray()[i];
            if (o->getUserIndex() == kUserBody) {
                auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
                w.ApplyBodySettings(rb);
                rb->WakeUp();
            }
        }
    }
}
bool Physics::queriesHitTriggers() { return PhysicsWorld::Settings().queriesHitTriggers; }
void Physics::set_queriesHitTriggers(bool v) { PhysicsWorld::Settings().queriesHitTriggers = v; }
bool Physics::autoSyncTransforms() { return PhysicsWorld::Settings().autoSyncTransforms; }
void Physics::set_autoSyncTransforms(bool v) { PhysicsWorld::Settings().autoSyncTransforms = v; }
bool Physics::autoSimulation() { return PhysicsWorld::Settings().autoSimulation; }
void Physics::set_autoSimulation(bool v) { PhysicsWorld::Settings().autoSimulation = v; }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    return DoRaycast(origin, direction, nullptr, maxDistance, layerMask, q);
}
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction q) {
    return DoRaycast(origin, direction, &hit, maxDistance, layerMask, q);
}
bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    return DoRaycast(ray.origin, ray.direction, nullptr, maxDistance, layerMask, q);
}
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    return DoRaycast(ray.origin, ray.direction, &hit, maxDistance, layerMask, q);
}
// The segment's own length is the range, so nothing beyond `end` is hit: (0,0,0) to (3,4,0) casts
// along (0.6,0.8,0) for 5. Equal ends return false without an error.
bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction q) {
    Vector3 d = end - start;
    if (d.sqrMagnitude() <= 0) return false;
    return DoRaycast(start, d, &hit, d.magnitude(), layerMask, q);
}
std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask, QueryTriggerInteraction q) {
    return DoRaycastAll(origin, direction, maxDistance, layerMask, q);
}
std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction q) {
    return DoRaycastAll(ray.origin, ray.direction, maxDistance, layerMask, q);
}
// All hits are gathered and sorted before copying, so a short span receives the nearest ones; the
// result counts what was written.
int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, int layerMask,
                             QueryTriggerInteraction q) {
    auto all = DoRaycastAll(ray.origin, ray.direction, maxDistance, layerMask, q);
    size_t n = std::min(all.size(), results.size());
    std::copy_n(all.begin(), n, results.begin());
    return static_cast<int>(n);
}

// !(radius > 0) also rejects NaN, and `hit` is written on success only.
bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction q) {
    if (!(radius > 0) || !std::isfinite(radius)) {
        Log::Error("Physics.SphereCast: radius must be positive");
        return false;
    }
    btSphereShape s(radius);
    auto r = Sweep(&s, origin, Quaternion::identity, direction, maxDistance, layerMask, q, false);
    if (r.empty()) return false;
    hit = r[0];
    return true;
}
bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask,
                         QueryTriggerInteraction q) {
    return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, q);
}
std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int layerMask, QueryTriggerInteraction q) {
    if (!(radius > 0) || !std::isfinite(radius)) {
        Log::Error("Physics.SphereCastAll: radius must be positive");
        return {};
    }
    btSphereShape s(radius);
    return Sweep(&s, origin, Quaternion::identity, direction, maxDistance, layerMask, q, true);
}
std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance, int layerMask,
                                               QueryTriggerInteraction q) {
    return SphereCastAll(ray.origin, radius, ray.direction, maxDistance, layerMask, q);
}
bool Physics::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                      RaycastHit& hit, const Quaternion& orientation, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    auto s = BoxShape(halfExtents);
    auto r = Sweep(s.get(), center, orientation, direction, maxDistance, layerMask, q, false);
    if (r.empty()) return false;
    hit = r[0];
    return true;
}
bool Physics::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                      const Quaternion& orientation, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    RaycastHit h;
    return BoxCast(center, halfExtents, direction, h, orientation, maxDistance, layerMask, q);
}
std::vector<RaycastHit> Physics::BoxCastAll(const Vector3& center, const Vector3& halfExtents,
                                            const Vector3& direction, const Quaternion& orientation,
                                            float maxDistance, int layerMask, QueryTriggerInteraction q) {
    auto s = BoxShape(halfExtents);
    return Sweep(s.get(), center, orientation, direction, maxDistance, layerMask, q, true);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
    if (!(radius >= 0) || !std::isfinite(radius)) {
        Log::Error("Physics.OverlapSphere: radius must be zero or positive");
        return {};
    }
    // Radius 0 is allowed and becomes a tiny sphere of 1e-5, in effect a point test.
    btSphereShape s(std::max(radius, 1e-5f));
    return Overlap(&s, position, Quaternion::identity, layerMask, q);
}
int Physics::OverlapSphereNonAlloc(const Vector3& position, float radius, std::span<Collider*> results,
                                   int layerMask, QueryTriggerInteraction q) {
    return CopyInto(OverlapSphere(position, radius, layerMask, q), results);
}
std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask,
                                           QueryTriggerInteraction q) {
    auto s = BoxShape(halfExtents);
    return Overlap(s.get(), center, orientation, layerMask, q);
}
int Physics::OverlapBoxNonAlloc(const Vector3& center, const Vector3& halfExtents,
                                std::span<Collider*> results, const Quaternion& orientation, int layerMask,
                                QueryTriggerInteraction q) {
    return CopyInto(OverlapBox(center, halfExtents, orientation, layerMask, q), results);
}
// Builds the full overlap list and tests it for emptiness, so a negative radius logs the
// OverlapSphere error and gives false.
bool Physics::CheckSphere(const Vector3& position, float radius, int layerMask, QueryTriggerInteraction q) {
    return !OverlapSphere(position, radius, layerMask, q).empty();
}
bool Physics::CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                       int layerMask, QueryTriggerInteraction q) {
    return !OverlapBox(center, halfExtents, orientation, layerMask, q).empty();
}

// The pair is stored under a key made from the two instance ids, so no pointer to either collider
// is kept.
void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b) {
        Log::Error("Physics.IgnoreCollision: both colliders must be given");
        return;
    }
    if (a == b) return;
    uint64_t key = PhysicsWorld::PairKey(a->GetInstanceID(), b->GetInstanceID());
    auto& set = PhysicsWorld::Settings().ignoredPairs;
    if (ignore)
        set.insert(key);
    else
        set.erase(key);
    // The world is told whether the rule is set or cleared, since it may hold a pair made under
    // the old rule.
    if (PhysicsWorld::Exists()) PhysicsWorld::Get().DropPair(a, b);
}
bool Physics::GetIgnoreCollision(Collider* a, Collider* b) {
    if (!a || !b) return false;
    return PhysicsWorld::Settings().ignoredPairs.count(
               PhysicsWorld::PairKey(a->GetInstanceID(), b->GetInstanceID())) > 0;
}
// The table is kept symmetric: ignoring 8 and 10 sets bit 10 in row 8 and bit 8 in row 10. Both
// writes are needed, since GetIgnoreLayerCollision reads one row only.
void Physics::IgnoreLayerCollision(int l1, int l2, bool ignore) {
    if (l1 < 0 || l1 > 31 || l2 < 0 || l2 > 31) {
        Log::Error("Physics.IgnoreLayerCollision: layers must be in 0..31");
        return;
    }
    auto& m = PhysicsWorld::Settings().layerIgnore;
    if (ignore) {
        m[l1] |= 1u << l2;
        m[l2] |= 1u << l1;
    } else {
        m[l1] &= ~(1u << l2);
        m[l2] &= ~(1u << l1);
    }
    if (PhysicsWorld::Exists()) PhysicsWorld::Get().RefilterAll();
}
bool Physics::GetIgnoreLayerCollision(int l1, int l2) {
    // Out-of-range layers read as not ignored, and the check keeps the shift below 32.
    if (l1 < 0 || l1 > 31 || l2 < 0 || l2 > 31) return false;
    return (PhysicsWorld::Settings().layerIgnore[l1] >> l2) & 1u;
}

void Physics::Simulate(float step) { PhysicsWorld::Get().Step(step); }
// Calls Sync with true directly, where the queries go through SyncForQuery.
void Physics::SyncTransforms() { PhysicsWorld::Get().Sync(true); }

}  // namespace engine
