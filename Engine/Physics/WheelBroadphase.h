#pragma once
// Bullet's tree broad phase, able to answer several short rays (the wheels of
// one body) from one walk of its trees. While a batch is open, a ray that lies
// in the batch's box is tested against the leaves the walk found, in the order
// Bullet's own ray walk meets them (its stack order, the dynamic tree first),
// with the same per-leaf test; Bullet's ray callback then tests each leaf that
// passes, so the hits are Bullet's. A leaf that passes has ancestors that pass
// (they contain it), so the leaves are those the ray walk would have reached.
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <vector>

namespace engine {

// Bullet's tree broad phase, answering a body's wheel rays in one walk.
class WheelBroadphase : public btDbvtBroadphase {
public:
    // Opens a batch for rays inside the box [lo, hi]; the walk takes the leaves
    // touching that box grown by a margin.
    void BeginRayBatch(const btVector3& lo, const btVector3& hi);
    void EndRayBatch() { batchOpen_ = false; }

    // While set, a batched ray hands the leaves it meets to `result` (the callback
    // the world's ray test was given) as Bullet's ray callback would, with the
    // convex cast against a point whose support needs no square root (the same
    // support, bit for bit: the origin); other shapes take Bullet's own test.
    void SetRayResult(btCollisionWorld::RayResultCallback* result) { rayResult_ = result; }

    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0),
                 const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    // Any change of the trees ends a batch.
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

private:
    // A ray against one leaf's object, as Bullet's ray callback tests it.
    void TestLeaf(const btBroadphaseProxy* proxy, const btVector3& rayFrom, const btVector3& rayTo,
                  btCollisionWorld::RayResultCallback& result);

    // Bullet's ray point (a sphere of radius 0), its support found without
    // normalising the direction: the support is the origin whatever the
    // direction (the radius is 0), unless the direction is not finite.
    struct PointShape : btSphereShape {
        PointShape() : btSphereShape(0.0f) { setMargin(0.0f); }
        btVector3 localGetSupportingVertex(const btVector3& dir) const override {
            if (std::isfinite(dir.x()) && std::isfinite(dir.y()) && std::isfinite(dir.z()))
                return btVector3(0.0f, 0.0f, 0.0f);
            return btSphereShape::localGetSupportingVertex(dir);
        }
    };
    PointShape point_;
    btCollisionWorld::RayResultCallback* rayResult_ = nullptr;
    bool batchOpen_ = false;
    btVector3 lo_, hi_;  // the rays' box, not grown
    std::vector<const btDbvtNode*> leaves_;
    std::vector<const btDbvtNode*> stack_;
};

}  // namespace engine
