#include "Engine/Physics/WheelBroadphase.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btSubSimplexConvexCast.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace engine {

namespace {

// Well above the rounding of the per-leaf ray test, so no leaf it could pass is left out.
constexpr btScalar kBatchMargin = 0.1f;

// Boxes that merely touch count as overlapping, so a flat leaf on the border is kept.
bool BoxesOverlap(const btDbvtAabbMm& v, const btVector3& lo, const btVector3& hi) {
    const btVector3& mi = v.Mins();
    const btVector3& mx = v.Maxs();
    return mi.x() <= hi.x() && mx.x() >= lo.x() && mi.y() <= hi.y() && mx.y() >= lo.y() && mi.z() <= hi.z() &&
           mx.z() >= lo.z();
}

bool InsideBox(const btVector3& p, const btVector3& lo, const btVector3& hi) {
    return p.x() >= lo.x() && p.x() <= hi.x() && p.y() >= lo.y() && p.y() <= hi.y() && p.z() >= lo.z() &&
           p.z() <= hi.z();
}

}  // namespace

void WheelBroadphase::BeginRayBatch(const btVector3& lo, const btVector3& hi) {
    const btVector3 m(kBatchMargin, kBatchMargin, kBatchMargin);
    // The ungrown box is stored for rayTest, so an accepted ray stays a full margin inside the
    // region that was walked.
    lo_ = lo;
    hi_ = hi;
    const btVector3 walkLo = lo - m, walkHi = hi + m;
    leaves_.clear();
    // The ray walk's order: a stack, the second child taken first; set 0, then set 1.
    for (const btDbvt& set : m_sets) {
        if (!set.m_root) continue;
        stack_.clear();
        stack_.push_back(set.m_root);
        while (!stack_.empty()) {
            const btDbvtNode* node = stack_.back();
            stack_.pop_back();
            // A parent's volume encloses its children, so a miss here drops the whole subtree.
            if (!BoxesOverlap(node->volume, walkLo, walkHi)) continue;
            if (node->isinternal()) {
                stack_.push_back(node->childs[0]);
                stack_.push_back(node->childs[1]);
            } else {
                leaves_.push_back(node);
            }
        }
    }
    batchOpen_ = true;
}

void WheelBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                              btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
    if (!batchOpen_ || !aabbMin.isZero() || !aabbMax.isZero() || !InsideBox(rayFrom, lo_, hi_) ||
        !InsideBox(rayTo, lo_, hi_)) {
        btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
        return;
    }
    btVector3 bounds[2];
    for (const btDbvtNode* leaf : leaves_) {
        bounds[0] = leaf->volume.Mins() - aabbMax;
        bounds[1] = leaf->volume.Maxs() - aabbMin;
        btScalar tmin = 1.f;
        if (!btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds, tmin, 0.f,
                        rayCallback.m_lambda_max))
            continue;
        if (rayResult_)
            TestLeaf(static_cast<btDbvtProxy*>(leaf->data), rayFrom, rayTo, *rayResult_);
        else
            rayCallback.process(static_cast<btDbvtProxy*>(leaf->data));
    }
}

void WheelBroadphase::TestLeaf(const btBroadphaseProxy* proxy, const btVector3& rayFrom,
                               const btVector3& rayTo, btCollisionWorld::RayResultCallback& result) {
    // Bullet's callback: nothing more once a hit at the very start was found, the
    // result's filter, then the object's shape from the ray's ends (identity turns).
    if (result.m_closestHitFraction == 0.0f) return;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result.needsCollision(object->getBroadphaseHandle())) return;
    btTransform from, to;
    from.setIdentity();
    from.setOrigin(rayFrom);
    to.setIdentity();
    to.setOrigin(rayTo);
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& pose = object->getWorldTransform();
    if (!shape->isConvex() || (result.m_flags & btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest)) {
        btCollisionWorld::rayTestSingle(from, to, object, shape, pose, result);
        return;
    }
    btConvexCast::CastResult cast;
    cast.m_fraction = result.m_closestHitFraction;
    btVoronoiSimplexSolver simplex;
    btSubsimplexConvexCast caster(&point_, static_cast<const btConvexShape*>(shape), &simplex);
    if (!caster.calcTimeOfImpact(from, to, pose, pose, cast)) return;
    if (!(cast.m_normal.length2() > btScalar(0.0001)) || !(cast.m_fraction < result.m_closestHitFraction))
        return;
    cast.m_normal = from.getBasis() * cast.m_normal;
    cast.m_normal.normalize();
    btCollisionWorld::LocalRayResult hit(object, nullptr, cast.m_normal, cast.m_fraction);
    result.addSingleResult(hit, true);
}

btBroadphaseProxy* WheelBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr, int collisionFilterGroup,
                                                int collisionFilterMask, btDispatcher* dispatcher) {
    // Closed before the call, because changing a tree can free or move nodes that leaves_ points
    // to.
    batchOpen_ = false;
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                         collisionFilterMask, dispatcher);
}

void WheelBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    batchOpen_ = false;
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void WheelBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* dispatcher) {
    // The world gives every object its box at every step, most of them (the
    // fixed colliders) the box they have. For a leaf of the moving tree whose
    // box is unchanged and inside its leaf, Bullet's update only counts the
    // call and moves the proxy to the head of the current stage's list: that
    // is done here, without the tree update that would change nothing.
    auto* p = static_cast<btDbvtProxy*>(proxy);
    if (p->stage != STAGECOUNT && p->leaf && p->m_aabbMin == aabbMin && p->m_aabbMax == aabbMax &&
        p->leaf->volume.Contain(btDbvtVolume::FromMM(aabbMin, aabbMax))) {
        ++m_updates_call;
        // Off its stage's list, then first on the current stage's.
        if (p->links[0])
            p->links[0]->links[1] = p->links[1];
        else
            m_stageRoots[p->stage] = p->links[1];
        if (p->links[1]) p->links[1]->links[0] = p->links[0];
        p->stage = m_stageCurrent;
        p->links[0] = nullptr;
        p->links[1] = m_stageRoots[m_stageCurrent];
        if (m_stageRoots[m_stageCurrent]) m_stageRoots[m_stageCurrent]->links[0] = p;
        m_stageRoots[m_stageCurrent] = p;
        return;  // the trees are unchanged: an open batch stays valid
    }
    batchOpen_ = false;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
}

// Bullet's pair update also rebalances its trees and moves resting leaves to the fixed tree, so
// the list goes stale even when no proxy was touched.
void WheelBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    batchOpen_ = false;
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

}  // namespace engine
