// The batched ray walk must meet the same objects in the same order as Bullet's
// own walk, and give the same hits, for rays of every kind (axis-aligned ones
// included), with leaves in both of the broad phase's trees.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "Engine/Core/BitCast.h"
#include "Engine/Physics/WheelBroadphase.h"

namespace engine::test {

namespace {

struct RecordingRay : btCollisionWorld::ClosestRayResultCallback {
    std::vector<const void*> met;
    RecordingRay(const btVector3& f, const btVector3& t) : ClosestRayResultCallback(f, t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const_cast<RecordingRay*>(this)->met.push_back(proxy->m_clientObject);
        return ClosestRayResultCallback::needsCollision(proxy);
    }
};

struct BatchWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    WheelBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    ~BatchWorld() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
};

}  // namespace

TEST(WheelBroadphaseTest, BatchedRaysMeetWhatBulletsWalkMeets) {
    BatchWorld w;
    w.world.setForceUpdateAllAabbs(false);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-20.0f, 20.0f), size(0.1f, 2.0f), unit(-1.0f, 1.0f);
    for (int i = 0; i < 300; ++i) {
        w.shapes.push_back(std::make_unique<btBoxShape>(btVector3(size(rng), size(rng) * 0.5f, size(rng))));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(w.shapes.back().get());
        btTransform t(btQuaternion(btVector3(unit(rng), unit(rng), unit(rng) + 2.0f).normalized(), unit(rng)),
                      btVector3(pos(rng), pos(rng) * 0.2f, pos(rng)));
        o->setWorldTransform(t);
        o->setActivationState(ISLAND_SLEEPING);  // only the moved ones update their boxes
        w.world.addCollisionObject(o.get());
        w.objects.push_back(std::move(o));
    }
    // Some objects move now and then: the others settle in the tree of fixed leaves.
    for (int round = 0; round < 6; ++round) {
        for (size_t i = 0; i < w.objects.size(); i += 5) {
            btTransform t = w.objects[i]->getWorldTransform();
            t.setOrigin(t.getOrigin() + btVector3(unit(rng), 0, unit(rng)) * 0.3f);
            w.objects[i]->setWorldTransform(t);
            w.world.updateSingleAabb(w.objects[i].get());
        }
        w.world.performDiscreteCollisionDetection();
    }
    ASSERT_NE(w.broadphase.m_sets[0].m_root, nullptr);
    ASSERT_NE(w.broadphase.m_sets[1].m_root, nullptr);

    int hits = 0;
    for (int body = 0; body < 400; ++body) {
        // Four parallel wheel rays under a body; every fourth body stands level.
        btVector3 centre(pos(rng), pos(rng) * 0.2f + 1.5f, pos(rng));
        btVector3 down = body % 4 == 0 ? btVector3(0, -1, 0)
                                       : btVector3(unit(rng) * 0.3f, -1.0f, unit(rng) * 0.3f).normalized();
        std::vector<std::pair<btVector3, btVector3>> rays;
        for (int k = 0; k < 4; ++k) {
            btVector3 from = centre + btVector3((k & 1) ? 1.2f : -1.2f, 0, (k & 2) ? 1.6f : -1.6f);
            rays.emplace_back(from, from + down * 1.5f);
        }
        // A ray outside the batch's box goes the plain way.
        rays.emplace_back(btVector3(-30, 5, -30), btVector3(30, -5, 30));
        btVector3 lo = rays[0].first, hi = rays[0].first;
        for (int k = 0; k < 4; ++k)
            for (const btVector3& p : {rays[k].first, rays[k].second}) {
                lo.setMin(p);
                hi.setMax(p);
            }
        std::vector<RecordingRay> plain, batched;
        for (auto& [f, t] : rays) {
            plain.emplace_back(f, t);
            w.world.rayTest(f, t, plain.back());
        }
        w.broadphase.BeginRayBatch(lo, hi);
        for (auto& [f, t] : rays) {
            batched.emplace_back(f, t);
            w.world.rayTest(f, t, batched.back());
        }
        w.broadphase.EndRayBatch();
        for (size_t k = 0; k < rays.size(); ++k) {
            SCOPED_TRACE("body " + std::to_string(body) + " ray " + std::to_string(k));
            EXPECT_EQ(batched[k].met, plain[k].met);
            EXPECT_EQ(batched[k].m_collisionObject, plain[k].m_collisionObject);
            EXPECT_EQ(batched[k].m_closestHitFraction, plain[k].m_closestHitFraction);
            if (plain[k].hasHit()) ++hits;
        }
    }
    EXPECT_GT(hits, 100);  // the rays do meet boxes
}

namespace {
// The proxies of a stage's list, first to last, by their unique ids.
std::vector<int> StageList(const btDbvtBroadphase& bp, int stage) {
    std::vector<int> ids;
    for (const btDbvtProxy* p = bp.m_stageRoots[stage]; p; p = p->links[1]) ids.push_back(p->m_uniqueId);
    return ids;
}
// The leaves of a tree in walk order, by their proxies' ids, with their boxes.
void TreeLeaves(const btDbvtNode* n, std::vector<float>& out) {
    if (!n) return;
    if (n->isinternal()) {
        TreeLeaves(n->childs[0], out);
        TreeLeaves(n->childs[1], out);
        return;
    }
    out.push_back(static_cast<float>(static_cast<const btDbvtProxy*>(n->data)->m_uniqueId));
    for (int i = 0; i < 3; ++i) {
        out.push_back(n->volume.Mins()[i]);
        out.push_back(n->volume.Maxs()[i]);
    }
}
}  // namespace

// Giving an object the box it has takes a short way; the broad phase ends in
// the state Bullet's own update gives (trees, stage lists, counts, pairs), step
// after step, with some objects moving, some resting and some left alone.
TEST(WheelBroadphaseTest, AnUnchangedBoxLeavesTheBroadPhaseAsBulletWould) {
    btDbvtBroadphase plain;
    WheelBroadphase own;
    btBroadphaseInterface* both[2] = {&plain, &own};
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-10.0f, 10.0f), size(0.2f, 1.5f), step(-0.3f, 0.3f);
    struct Box {
        btVector3 lo, hi;
        btBroadphaseProxy* proxy[2];
    };
    std::vector<Box> boxes;
    for (int i = 0; i < 60; ++i) {
        btVector3 c(pos(rng), pos(rng) * 0.3f, pos(rng)), e(size(rng), size(rng), size(rng));
        Box b{c - e, c + e, {}};
        for (int k = 0; k < 2; ++k)
            b.proxy[k] = both[k]->createProxy(b.lo, b.hi, BOX_SHAPE_PROXYTYPE, nullptr, 1, -1, nullptr);
        boxes.push_back(b);
    }
    for (int round = 0; round < 40; ++round) {
        for (size_t i = 0; i < boxes.size(); ++i) {
            Box& b = boxes[i];
            if (i % 7 == 3 && round % 5 != 0) continue;  // left alone: goes to the fixed tree
            if (i % 3 == 0) {                            // moving
                btVector3 d(step(rng), step(rng) * 0.2f, step(rng));
                b.lo += d;
                b.hi += d;
            }
            for (int k = 0; k < 2; ++k) both[k]->setAabb(b.proxy[k], b.lo, b.hi, nullptr);
        }
        for (int k = 0; k < 2; ++k) both[k]->calculateOverlappingPairs(nullptr);
        SCOPED_TRACE("round " + std::to_string(round));
        for (int stage = 0; stage <= btDbvtBroadphase::STAGECOUNT; ++stage)
            EXPECT_EQ(StageList(own, stage), StageList(plain, stage));
        EXPECT_EQ(own.m_stageCurrent, plain.m_stageCurrent);
        EXPECT_EQ(own.m_updates_call, plain.m_updates_call);
        EXPECT_EQ(own.m_updates_done, plain.m_updates_done);
        for (int set = 0; set < 2; ++set) {
            std::vector<float> a, b;
            TreeLeaves(own.m_sets[set].m_root, a);
            TreeLeaves(plain.m_sets[set].m_root, b);
            EXPECT_EQ(a, b);
        }
        btBroadphasePairArray& pa = own.getOverlappingPairCache()->getOverlappingPairArray();
        btBroadphasePairArray& pb = plain.getOverlappingPairCache()->getOverlappingPairArray();
        ASSERT_EQ(pa.size(), pb.size());
        for (int i = 0; i < pa.size(); ++i) {
            EXPECT_EQ(pa[i].m_pProxy0->m_uniqueId, pb[i].m_pProxy0->m_uniqueId);
            EXPECT_EQ(pa[i].m_pProxy1->m_uniqueId, pb[i].m_pProxy1->m_uniqueId);
        }
    }
    EXPECT_GT(plain.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
    EXPECT_NE(plain.m_sets[1].m_root, nullptr);  // some leaves went to the fixed tree
    for (Box& b : boxes)
        for (int k = 0; k < 2; ++k) both[k]->destroyProxy(b.proxy[k], nullptr);
}

// With the ray's own callback handed to the broad phase, a batched ray gives
// Bullet's answer bit for bit (object, fraction, normal and point) against
// boxes, spheres, capsules, cylinders and compounds in any pose, and for rays
// that start inside a shape.
TEST(WheelBroadphaseTest, OwnConvexCastsGiveBulletsHitsBitForBit) {
    BatchWorld w;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-12.0f, 12.0f), size(0.2f, 2.0f), unit(-1.0f, 1.0f);
    for (int i = 0; i < 240; ++i) {
        switch (i % 5) {
            case 0:
                w.shapes.push_back(std::make_unique<btBoxShape>(btVector3(size(rng), size(rng), size(rng))));
                break;
            case 1:
                w.shapes.push_back(std::make_unique<btSphereShape>(size(rng)));
                break;
            case 2:
                w.shapes.push_back(std::make_unique<btCapsuleShape>(size(rng) * 0.5f, size(rng)));
                break;
            case 3:
                w.shapes.push_back(
                    std::make_unique<btCylinderShape>(btVector3(size(rng), size(rng), size(rng))));
                break;
            default: {
                auto compound = std::make_unique<btCompoundShape>();
                w.shapes.push_back(std::make_unique<btBoxShape>(btVector3(size(rng), 0.3f, size(rng))));
                compound->addChildShape(btTransform(btQuaternion(0, 0, 0, 1), btVector3(0, 0.5f, 0)),
                                        w.shapes.back().get());
                w.shapes.push_back(std::make_unique<btSphereShape>(size(rng) * 0.5f));
                compound->addChildShape(btTransform(btQuaternion(0, 0, 0, 1), btVector3(0.7f, -0.2f, 0)),
                                        w.shapes.back().get());
                w.shapes.push_back(std::move(compound));
                break;
            }
        }
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(w.shapes.back().get());
        o->setWorldTransform(btTransform(
            btQuaternion(btVector3(unit(rng), unit(rng), unit(rng) + 2.0f).normalized(), unit(rng) * 3.0f),
            btVector3(pos(rng), pos(rng) * 0.2f, pos(rng))));
        w.world.addCollisionObject(o.get());
        w.objects.push_back(std::move(o));
    }
    w.world.performDiscreteCollisionDetection();

    auto bits = [](const btVector3& v) {
        return std::vector<uint32_t>{engine::BitCast<uint32_t>(v.x()), engine::BitCast<uint32_t>(v.y()),
                                     engine::BitCast<uint32_t>(v.z())};
    };
    int hits = 0;
    for (int n = 0; n < 3000; ++n) {
        btVector3 from(pos(rng), pos(rng) * 0.2f + 1.0f, pos(rng));
        btVector3 dir = n % 7 == 0 ? btVector3(0, -1, 0) : btVector3(unit(rng), unit(rng) - 0.5f, unit(rng));
        btVector3 to = from + dir * (0.5f + size(rng) * 2.0f);
        btCollisionWorld::ClosestRayResultCallback plain(from, to), own(from, to);
        w.world.rayTest(from, to, plain);
        btVector3 lo = from, hi = from;
        lo.setMin(to);
        hi.setMax(to);
        w.broadphase.BeginRayBatch(lo, hi);
        w.broadphase.SetRayResult(&own);
        w.world.rayTest(from, to, own);
        w.broadphase.SetRayResult(nullptr);
        w.broadphase.EndRayBatch();
        SCOPED_TRACE("ray " + std::to_string(n));
        ASSERT_EQ(own.m_collisionObject, plain.m_collisionObject);
        EXPECT_EQ(engine::BitCast<uint32_t>(own.m_closestHitFraction),
                  engine::BitCast<uint32_t>(plain.m_closestHitFraction));
        EXPECT_EQ(bits(own.m_hitNormalWorld), bits(plain.m_hitNormalWorld));
        EXPECT_EQ(bits(own.m_hitPointWorld), bits(plain.m_hitPointWorld));
        if (plain.hasHit()) ++hits;
    }
    EXPECT_GT(hits, 500);
}

}  // namespace engine::test
