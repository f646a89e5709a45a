#include "Engine/Physics/PhysicsWorld.h"

#include "Engine/Physics/MouseEvents.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>

#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorldInternal.h"
#include "Engine/Physics/Rigidbody.h"

// The world's lifetime (one, made on first use, and its Bullet world made anew
// when it emptied); which colliders may touch (the layer matrix, the ignored
// pairs) and the callbacks through which Bullet asks it; the way back from
// Bullet's objects to the colliders. Registration and bodies are in
// PhysicsWorldBodies.cpp, the step in PhysicsWorldStep.cpp, contacts and
// triggers in PhysicsWorldContacts.cpp.

namespace engine {

namespace {

PhysicsWorld* gWorld = nullptr;

bool ChildPairCallback(const btCollisionShape* a, const btCollisionShape* b) {
    return !gWorld || gWorld->ShouldCollide(ShapeCollider(a), ShapeCollider(b));
}

// The material values a contact combines; a collider without a material has
// the default material's.
struct Surface {
    float friction = 0.6f, bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
};

Surface SurfaceOf(const btCollisionShape* shape) {
    const Collider* c = ShapeCollider(shape);
    const PhysicMaterial* m = c ? c->sharedMaterial() : nullptr;
    if (!m) return {};
    return {m->dynamicFriction, m->bounciness, m->frictionCombine, m->bounceCombine};
}

// Friction and bounciness of a new contact from the two colliders' materials.
bool MaterialCallback(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    const Surface a = SurfaceOf(w0->getCollisionShape());
    const Surface b = SurfaceOf(w1->getCollisionShape());
    cp.m_combinedFriction =
        PhysicMaterial::Combine(a.friction, b.friction, a.frictionCombine, b.frictionCombine);
    cp.m_combinedRestitution =
        PhysicMaterial::Combine(a.bounciness, b.bounciness, a.bounceCombine, b.bounceCombine);
    return true;
}

// Broadphase filter: layer matrix, ignored pairs, and which kinds of objects meet.
struct Filter : btOverlapFilterCallback {
    PhysicsWorld* w;
    explicit Filter(PhysicsWorld* world) : w(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        if (!o0 || !o1) return true;
        bool dyn0 = o0->getUserIndex() == kUserBody && !o0->isStaticOrKinematicObject();
        bool dyn1 = o1->getUserIndex() == kUserBody && !o1->isStaticOrKinematicObject();
        bool trig0 = !o0->hasContactResponse(), trig1 = !o1->hasContactResponse();
        if (!dyn0 && !dyn1 && !trig0 && !trig1) return false;
        if (trig0 || trig1) {
            // A trigger needs a body on one side (its own or the other's).
            auto hasBody = [](btCollisionObject* o) {
                if (o->getUserIndex() == kUserBody) return true;
                auto* c = static_cast<Collider*>(o->getUserPointer());
                return c && c->attachedRigidbody() != nullptr;
            };
            if (!hasBody(o0) && !hasBody(o1)) return false;
            // A trigger never meets its own body.
            auto ownerOf = [](btCollisionObject* o) -> const void* {
                if (o->getUserIndex() == kUserBody) return o->getUserPointer();
                auto* c = static_cast<Collider*>(o->getUserPointer());
                return c ? static_cast<const void*>(c->attachedRigidbody()) : nullptr;
            };
            const void* b0 = ownerOf(o0);
            if (b0 && b0 == ownerOf(o1)) return false;
            if (trig0 && trig1) return true;
        }
        // Pairs without a compound are filtered here (compounds filter per child).
        auto single = [](btCollisionObject* o) -> const Collider* {
            if (o->getUserIndex() == kUserCollider) return static_cast<Collider*>(o->getUserPointer());
            if (o->getCollisionShape()->isCompound()) return nullptr;
            auto& ch = static_cast<Rigidbody*>(o->getUserPointer())->runtime()->children;
            return ch.size() == 1 ? ch[0] : nullptr;
        };
        const Collider* c0 = single(o0);
        const Collider* c1 = single(o1);
        if (c0 && c1) return w->ShouldCollide(c0, c1);
        return true;
    }
};

}  // namespace

PhysicsSettings& PhysicsWorld::Settings() {
    static PhysicsSettings s;
    return s;
}

bool PhysicsWorld::Exists() { return gWorld != nullptr; }

PhysicsWorld& PhysicsWorld::Get() {
    if (!gWorld) {
        gWorld = new PhysicsWorld();
        PlayerLoop::AddHook(LoopStage::Physics, [] {
            if (gWorld && Settings().autoSimulation) gWorld->Step(Time::fixedDeltaTime());
        });
        MouseEvents::EnsureHooked();
    }
    return *gWorld;
}

PhysicsWorld::PhysicsWorld() {
    CreateBulletWorld();
    gCompoundChildShapePairCallback = ChildPairCallback;
    gCompoundCompoundChildShapePairCallback = ChildPairCallback;
    gContactAddedCallback = MaterialCallback;
}

// Bullet's world keeps a history (its broad-phase trees, the pair cache's table,
// pooled manifolds) that decides the order in which it meets pairs, and so the
// exact outcome of a step. A world that emptied (a scene unloaded) is made anew
// before the next object comes, so a scene loaded again simulates as it did the
// first time in a fresh process.
void PhysicsWorld::StartAfreshWhenEmpty() {
    // The pairs in touch stay: they name colliders, not Bullet's objects, and
    // the next step ends them as before.
    if (!colliders_.empty() || !bodies_.empty() || !used_) return;
    CreateBulletWorld();
}

void PhysicsWorld::CreateBulletWorld() {
    used_ = false;
    world_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    config_.reset();
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<WheelBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(ToBt(Settings().gravity));
    filter_ = std::make_unique<Filter>(this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
}

PhysicsWorld::~PhysicsWorld() = default;

uint64_t PhysicsWorld::PairKey(int a, int b) {
    uint32_t x = static_cast<uint32_t>(std::min(a, b)), y = static_cast<uint32_t>(std::max(a, b));
    return (static_cast<uint64_t>(x) << 32) | y;
}

// A destroyed collider's id never comes back, so its ignored pairs could only pile
// up (every level load made new ones).
void PhysicsWorld::ForgetIgnoredPairs(int id) {
    auto& pairs = Settings().ignoredPairs;
    if (pairs.empty()) return;
    const uint32_t u = static_cast<uint32_t>(id);
    std::erase_if(pairs, [u](uint64_t key) {
        return static_cast<uint32_t>(key >> 32) == u || static_cast<uint32_t>(key) == u;
    });
}

bool PhysicsWorld::ShouldCollide(const Collider* a, const Collider* b) const {
    if (!a || !b) return true;
    if (a == b) return false;
    if (!a->enabled() || !b->enabled()) return false;
    auto& s = Settings();
    int la = a->gameObject()->layer() & 31, lb = b->gameObject()->layer() & 31;
    if (s.layerIgnore[la] & (1u << lb)) return false;
    if (!s.ignoredPairs.empty() && s.ignoredPairs.count(PairKey(a->GetInstanceID(), b->GetInstanceID())))
        return false;
    return true;
}

bool PhysicsWorld::QueryAccepts(const Collider* c, int layerMask, bool hitTriggers) const {
    if (!c || !c->enabled()) return false;
    if (c->isTrigger() && !hitTriggers) return false;
    return (layerMask & (1 << (c->gameObject()->layer() & 31))) != 0;
}

Collider* PhysicsWorld::ResolveCollider(const btCollisionObject* obj, int childIndex) const {
    if (!obj) return nullptr;
    if (obj->getUserIndex() == kUserCollider) return static_cast<Collider*>(obj->getUserPointer());
    if (obj->getUserIndex() == kUserBody) {
        // A body's single collider is its shape's (the empty shape of a body
        // without colliders has none): the shape is what Bullet just looked at.
        const btCollisionShape* shape = obj->getCollisionShape();
        if (!shape->isCompound()) return const_cast<Collider*>(ShapeCollider(shape));
        auto* rb = static_cast<Rigidbody*>(obj->getUserPointer());
        auto& ch = rb->runtime()->children;
        if (childIndex >= 0 && childIndex < static_cast<int>(ch.size())) return ch[childIndex];
        return ch.empty() ? nullptr : ch.front();
    }
    return nullptr;
}

btCollisionObject* PhysicsWorld::ObjectOf(const Collider* c) const {
    if (!c || !c->runtime_) return nullptr;
    if (c->runtime_->object) return c->runtime_->object.get();
    if (c->runtime_->body && c->runtime_->body->runtime()) return c->runtime_->body->runtime()->body.get();
    return nullptr;
}

void PhysicsWorld::DropPair(Collider* a, Collider* b) {
    // Re-adding the objects makes the broadphase filter their pairs afresh.
    for (Collider* c : {a, b}) {
        if (!c || !c->runtime_ || !c->runtime_->assigned) continue;
        if (c->runtime_->object)
            ColliderChanged(c);
        else if (c->runtime_->body)
            BodyChanged(c->runtime_->body);
    }
}

void PhysicsWorld::RefilterAll() {
    for (Collider* c : colliders_)
        if (c->runtime_ && c->runtime_->object) DetachCollider(c);
    for (Rigidbody* rb : bodies_) rb->runtime()->rebuild = true;
    structureDirty_ = true;
}

}  // namespace engine
