// Projectile hit callbacks (OUBullet.onRay, OUBulletGravity's hit listeners),
// from real ray hits on a wall, that destroy bullets, change the listeners,
// throw or test the hit again from inside.
#include <gtest/gtest.h>

#include <string>

#include "TessorCodeTool/Behaviours/Shooting/OUBullet.h"
#include "TessorCodeTool/Behaviours/Shooting/OUBulletGravity.h"
#include "Tests/Engine/Physics/PhysicsFixture.h"
#include "Tests/Support/HostileCallbacks.h"

namespace Tessor::test {

using engine::Object;
using engine::RaycastHit;
using engine::Ref;
using engine::SceneObject;
using engine::Vector3;
using engine::test::Hostile;

class BulletHitHostileTest : public engine::test::PhysicsTest, public ::testing::WithParamInterface<Hostile> {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        SceneObject* wall = SceneObject::Create("Wall");
        wall->transform()->set_position({0, 0, 5});
        wall->AddComponent<engine::BoxCollider>()->set_size({40, 4, 1});
        Ground();
        Step();
    }
    // A ray bullet at `x` just in front of the wall, flying at it.
    OUBullet* Bullet(SceneObject* root, float x) {
        SceneObject* go = SceneObject::Create("Bullet", root->transform());
        go->transform()->set_position({x, 0, 4});
        auto* u = go->AddComponent<OUBullet>();
        u->direction = {0, 0, 1};
        u->isRay = true;
        u->hitMask = engine::Physics::AllLayers;
        u->destroyTime = 100;
        return u;
    }
};
class BulletGravityHitHostileTest : public BulletHitHostileTest {};

// Three bullets that hit the wall in the same frame (A, the hostile B, C);
// B's onRay acts once and then reads the hit and its closure.
TEST_P(BulletHitHostileTest, BulletsThatHitInOneFrame) {
    const Hostile h = GetParam();
    auto* root = SceneObject::Create("Bullets");
    Ref<SceneObject> rootRef(root);
    int calls[3] = {0, 0, 0}, replaced = 0, added = 0;
    OUBullet* bullets[3];
    for (int i = 0; i < 3; ++i) {
        bullets[i] = Bullet(root, 4.0f * static_cast<float>(i) - 4.0f);
        int* n = &calls[i];
        bullets[i]->onRay = [n](const RaycastHit&) { ++*n; };
    }
    Ref<OUBullet> refs[3] = {Ref<OUBullet>(bullets[0]), Ref<OUBullet>(bullets[1]), Ref<OUBullet>(bullets[2])};
    OUBullet* b = bullets[1];
    const std::string label(64, 'b');
    std::string seen;
    bool acted = false;
    b->onRay = [&, label](const RaycastHit& hit) {
        ++calls[1];
        if (!acted || h == Hostile::Recurse) {
            acted = true;
            switch (h) {
                case Hostile::DestroyHost:
                    Object::DestroyImmediate(root);
                    break;
                case Hostile::DestroySelf:
                    Object::DestroyImmediate(b->gameObject());
                    break;
                case Hostile::DestroyNext:
                    Object::DestroyImmediate(bullets[2]->gameObject());
                    break;
                case Hostile::ReenterAdd:
                    Bullet(root, 8)->onRay = [&](const RaycastHit&) { ++added; };
                    break;
                case Hostile::ReenterClear:
                    b->onRay = nullptr;
                    break;
                case Hostile::ReplaceSelf:
                    b->onRay = [&](const RaycastHit&) { ++replaced; };
                    break;
                case Hostile::Recurse:
                    b->Update();  // hits the wall again at once: a chain without end
                    break;
                default:
                    engine::test::ThrowIfAsked(h);
            }
        }
        // The hit and the running closure are still whole.
        seen = label + (hit.collider ? hit.collider->gameObject()->name() : std::string());
    };
    Step(1);  // they hit in their first frame
    if (engine::test::Throws(h)) {
        EXPECT_EQ(log->Count(engine::LogType::Exception), 1);
        EXPECT_TRUE(log->Contains("OUBullet.onRay", engine::LogType::Exception));
    } else {
        EXPECT_EQ(seen, label + "Wall");
    }
    if (h == Hostile::Recurse) {
        EXPECT_EQ(log->Count(engine::LogType::Error), 1);
        EXPECT_TRUE(log->Contains("OUBullet.onRay: callbacks re-entered it more than 32 deep"));
        EXPECT_EQ(calls[1], 32);
        b->onRay = [&](const RaycastHit&) { ++calls[1]; };
    } else {
        EXPECT_EQ(log->Count(engine::LogType::Error), 0);
        EXPECT_EQ(calls[1], 1);
    }
    EXPECT_EQ(calls[0], 1);
    const bool cGone = h == Hostile::DestroyHost || h == Hostile::DestroyNext;
    EXPECT_EQ(calls[2], cGone ? 0 : 1);
    EXPECT_EQ(added, 0);

    // Still usable: the bullets left, woken again, hit again.
    const int bBefore = calls[1];
    for (const Ref<OUBullet>& r : refs)
        if (OUBullet* u = r.TryGet()) u->gameObject()->SetActive(true);
    Step(1);
    EXPECT_EQ(calls[0], refs[0] ? 2 : 1);
    EXPECT_EQ(calls[2], refs[2] ? 2 : (cGone ? 0 : 1));
    const bool bSilent = !refs[1] || h == Hostile::ReenterClear || h == Hostile::ReplaceSelf;
    EXPECT_EQ(calls[1], bBefore + (bSilent ? 0 : 1));
    EXPECT_EQ(replaced, h == Hostile::ReplaceSelf ? 1 : 0);
    EXPECT_EQ(added, h == Hostile::ReenterAdd ? 1 : 0);
    engine::test::DestroyNowIfAlive(rootRef);
}

INSTANTIATE_TEST_SUITE_P(Hostile, BulletHitHostileTest,
                         ::testing::Values(Hostile::None, Hostile::DestroyHost, Hostile::DestroySelf,
                                           Hostile::DestroyNext, Hostile::ReenterAdd, Hostile::ReenterClear,
                                           Hostile::ReplaceSelf, Hostile::ThrowStd, Hostile::ThrowOther,
                                           Hostile::Recurse),
                         engine::test::HostileParamName);

// One shell falling onto the ground with three hit listeners (A, the hostile
// B, C); B acts once and then reads the hit and its closure.
TEST_P(BulletGravityHitHostileTest, ListenersOfOneHit) {
    const Hostile h = GetParam();
    SceneObject* go = SceneObject::Create("Shell");
    Ref<SceneObject> shellRef(go);
    auto* shell = go->AddComponent<OUBulletGravity>();
    shell->initialPosition = {-10, 0.3f, 0};
    shell->initialVelocity = {0, -3, 0};
    int calls[3] = {0, 0, 0}, replaced = 0, added = 0;
    int ids[3];
    for (int i = 0; i < 3; ++i) {
        int* n = &calls[i];
        ids[i] = shell->AddOnHit([n](const RaycastHit&) { ++*n; });
    }
    const std::string label(64, 'g');
    std::string seen;
    bool acted = false;
    shell->RemoveOnHit(ids[1]);
    shell->RemoveOnHit(ids[2]);
    ids[1] = shell->AddOnHit([&, label](const RaycastHit& hit) {
        ++calls[1];
        if (!acted || h == Hostile::Recurse) {
            acted = true;
            switch (h) {
                case Hostile::DestroyHost:
                    Object::DestroyImmediate(go);
                    break;
                case Hostile::ReenterAdd:
                    shell->AddOnHit([&](const RaycastHit&) { ++added; });
                    break;
                case Hostile::ReenterRemove:  // itself and the listener about to be told
                    shell->RemoveOnHit(ids[1]);
                    shell->RemoveOnHit(ids[2]);
                    break;
                case Hostile::ReplaceSelf:
                    shell->RemoveOnHit(ids[1]);
                    ids[1] = shell->AddOnHit([&](const RaycastHit&) { ++replaced; });
                    break;
                case Hostile::Recurse:
                    shell->FixedUpdate();  // meets the ground again at once: a chain without end
                    break;
                default:
                    engine::test::ThrowIfAsked(h);
            }
        }
        seen = label + (hit.collider ? hit.collider->gameObject()->name() : std::string());
    });
    {
        int* n = &calls[2];
        ids[2] = shell->AddOnHit([n](const RaycastHit&) { ++*n; });
    }
    int frames = 0;
    while (calls[0] == 0 && frames < 60) {
        Steps(1);
        ++frames;
    }
    ASSERT_GE(calls[0], 1) << "the shell never met the ground";
    // A and C are told once in each of the nested passes of a recursing B.
    EXPECT_EQ(calls[0], h == Hostile::Recurse ? 32 : 1);
    if (engine::test::Throws(h)) {
        EXPECT_EQ(log->Count(engine::LogType::Exception), 1);
        EXPECT_TRUE(log->Contains("OUBulletGravity.onHit", engine::LogType::Exception));
    } else {
        EXPECT_EQ(seen, label + "Ground");
    }
    if (h == Hostile::Recurse) {
        EXPECT_EQ(log->Count(engine::LogType::Error), 1);
        EXPECT_TRUE(log->Contains("OUBulletGravity.onHit: callbacks re-entered it more than 32 deep"));
        EXPECT_EQ(calls[1], 32);
        shell->RemoveOnHit(ids[1]);
    } else {
        EXPECT_EQ(log->Count(engine::LogType::Error), 0);
        EXPECT_EQ(calls[1], 1);
    }
    // Every other listener was told once; one removed during the pass was not.
    EXPECT_EQ(calls[2], h == Hostile::ReenterRemove ? 0 : (h == Hostile::Recurse ? 32 : 1));
    EXPECT_EQ(added, 0);

    // Still usable: a later hit tells the listeners left once each.
    if (shellRef) {
        const int a = calls[0], b = calls[1], c = calls[2];
        Steps(1);
        EXPECT_EQ(calls[0], a + 1);
        const bool bGone = h == Hostile::ReenterRemove || h == Hostile::ReplaceSelf || h == Hostile::Recurse;
        EXPECT_EQ(calls[1], b + (bGone ? 0 : 1));
        EXPECT_EQ(calls[2], c + (h == Hostile::ReenterRemove ? 0 : 1));
        EXPECT_EQ(replaced, h == Hostile::ReplaceSelf ? 1 : 0);
        EXPECT_EQ(added, h == Hostile::ReenterAdd ? 1 : 0);
    }
    engine::test::DestroyNowIfAlive(shellRef);
}

INSTANTIATE_TEST_SUITE_P(Hostile, BulletGravityHitHostileTest,
                         ::testing::Values(Hostile::None, Hostile::DestroyHost, Hostile::ReenterAdd,
                                           Hostile::ReenterRemove, Hostile::ReplaceSelf, Hostile::ThrowStd,
                                           Hostile::ThrowOther, Hostile::Recurse),
                         engine::test::HostileParamName);

}  // namespace Tessor::test
