#include "Engine/Physics/PhysicsWorld.h"

#include "Engine/Physics/MouseEvents.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/WheelCollider.h"

namespace engine {

namespace {

PhysicsWorld* gWorld = nullptr;

const Collider* ShapeCollider(const btCollisionShape* s) {
    return s ? static_cast<const Collider*>(s->getUserPointer()) : nullptr;
}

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

// Asks the memory for the lines of [p, p + bytes) ahead of their use. Inlined
// always: the compiler takes a function that only prefetches for one without
// effect and drops its calls.
[[gnu::always_inline]] inline void Prefetch(const void* p, size_t bytes) {
    const char* c = static_cast<const char*>(p);
    for (size_t off = 0; off < bytes; off += 64) __builtin_prefetch(c + off);
}

// The objects of a body lie apart in memory, and a pass over hundreds of them
// would wait for each in turn: the bodies a few places ahead of `i` are fetched
// in stages, each following pointers the stage before brought in (the body
// component; its runtime and object; the Bullet body and the transform).
[[gnu::always_inline]] inline void PrefetchBodies(const std::vector<Rigidbody*>& bodies, size_t i) {
    const size_t n = bodies.size();
    if (i + 3 < n) Prefetch(bodies[i + 3], sizeof(Rigidbody));
    if (i + 2 < n) {
        Rigidbody* rb = bodies[i + 2];
        Prefetch(rb->runtime(), sizeof(BodyRuntime));
        Prefetch(rb->gameObject(), 64);
    }
    if (i + 1 < n) {
        Rigidbody* rb = bodies[i + 1];
        Prefetch(rb->runtime()->body.get(), sizeof(btRigidBody));
        Prefetch(rb->gameObject()->transform(), sizeof(Transform));
    }
}

// The contact pass reads, for each manifold, its two Bullet objects, their
// shapes, the colliders and the colliders' scene objects: fetched in stages
// for the manifolds ahead, each stage following pointers the one before
// brought in (stage 3 the objects, 2 the shapes, 1 the colliders, 0 their
// scene objects).
[[gnu::always_inline]] inline void PrefetchContactSide(const btCollisionObject* o, int stage) {
    const btCollisionShape* shape = stage < 3 ? o->getCollisionShape() : nullptr;
    const Collider* c = stage < 2 && !shape->isCompound() ? ShapeCollider(shape) : nullptr;
    switch (stage) {
        case 3:
            Prefetch(reinterpret_cast<const char*>(o) + 192, 128);  // shape, flags, user pointer and index
            break;
        case 2:
            Prefetch(shape, 32);
            if (o->getUserIndex() == kUserBody) Prefetch(o->getUserPointer(), 64);  // the body's object
            break;
        case 1:
            if (c) Prefetch(c, sizeof(Collider));
            break;
        default:
            if (c) Prefetch(c->gameObject(), 64);
            break;
    }
}

[[gnu::always_inline]] inline void PrefetchManifolds(btPersistentManifold* const* manifolds, int i, int n) {
    for (int stage = 0; stage < 4; ++stage) {
        const int j = i + 1 + stage;
        if (j >= n) break;
        const btPersistentManifold* m = manifolds[j];
        PrefetchContactSide(m->getBody0(), stage);
        PrefetchContactSide(m->getBody1(), stage);
    }
}

// A transform's version as physics last applied or wrote it. A move bumps the
// versions of the descendants only from a clean world matrix, so the matrix is
// brought up to date (with the ancestors') first; a root without children needs
// none of that (its own moves always count) and leaves the matrix to its readers.
uint64_t SeenVersion(Transform* t) {
    if (t->parent() || t->childCount() > 0) (void)t->localToWorldMatrix();
    return t->changeVersion();
}

template <typename Fn>
void ForReceivers(Collider* c, Fn&& fn) {
    SceneObject* own = c->gameObject();
    Rigidbody* rb = c->attachedRigidbody();
    SceneObject* bodyObj = rb ? rb->gameObject() : nullptr;
    std::vector<Ref<Behaviour>> targets;
    for (SceneObject* o : {own, bodyObj == own ? nullptr : bodyObj}) {
        if (!o) continue;
        for (auto& comp : o->components())
            if (auto* b = comp->AsBehaviour()) targets.emplace_back(b);
    }
    for (auto& r : targets) {
        Behaviour* b = r.TryGet();
        if (b && b->isActiveAndEnabled()) PlayerLoop::Guard([&] { fn(b); });
    }
}

}  // namespace

// Whether a behaviour on the collider's object or its body's object hears its
// contacts. `rb` is the collider's body when the caller knows it; otherwise the
// answer is kept for the step (a standalone collider, the ground say, may be in
// many pairs).
bool PhysicsWorld::HasReceivers(Collider* c, Rigidbody* rb) {
    SceneObject* own = c->gameObject();
    if (own->HasBehaviours()) return true;
    auto bodyHears = [own](Rigidbody* body) {
        return body && body->gameObject() != own && body->gameObject()->HasBehaviours();
    };
    if (rb) return bodyHears(rb);
    ColliderRuntime* r = c->runtime_.get();
    if (r && r->receiversStep == contactStep_) return r->receivers;
    // The body found at the last assignment (any change of parents or bodies
    // assigns again before a step); the lookup only for colliders without one.
    bool has = bodyHears(r && r->body ? r->body : c->attachedRigidbody());
    if (r) {
        r->receiversStep = contactStep_;
        r->receivers = has;
    }
    return has;
}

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

// ---- registration ----

void PhysicsWorld::AddCollider(Collider* c) {
    if (std::find(colliders_.begin(), colliders_.end(), c) != colliders_.end()) return;
    StartAfreshWhenEmpty();
    used_ = true;
    if (!c->runtime_) c->runtime_ = std::make_unique<ColliderRuntime>();
    if (c->sequence_ == 0) c->sequence_ = nextSequence_++;
    colliders_.push_back(c);
    if (auto* w = dynamic_cast<WheelCollider*>(c)) wheels_.push_back(w);
    structureDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    auto it = std::find(colliders_.begin(), colliders_.end(), c);
    if (it == colliders_.end()) return;
    DetachCollider(c);
    colliders_.erase(it);
    wheels_.erase(std::remove(wheels_.begin(), wheels_.end(), c), wheels_.end());
    c->runtime_.reset();
    structureDirty_ = true;
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
    if (std::find(bodies_.begin(), bodies_.end(), rb) != bodies_.end()) return;
    StartAfreshWhenEmpty();
    used_ = true;
    bodies_.push_back(rb);
    rb->runtime_ = std::make_unique<BodyRuntime>();
    structureDirty_ = true;
    RebuildBody(rb);
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    auto it = std::find(bodies_.begin(), bodies_.end(), rb);
    if (it == bodies_.end()) return;
    BodyRuntime* r = rb->runtime();
    // Keep the motion for a later re-enable.
    rb->velocity_ = FromBt(r->body->getLinearVelocity());
    rb->angularVelocity_ = FromBt(r->body->getAngularVelocity());
    for (Collider* c : colliders_)
        if (c->runtime_ && c->runtime_->body == rb) DetachCollider(c);
    world_->removeRigidBody(r->body.get());
    bodies_.erase(it);
    rb->runtime_.reset();
    structureDirty_ = true;
}

void PhysicsWorld::ColliderChanged(Collider* c) {
    if (!c->runtime_) return;
    DetachCollider(c);
    structureDirty_ = true;
}

void PhysicsWorld::BodyChanged(Rigidbody* rb) {
    if (rb->runtime()) rb->runtime()->rebuild = true;
    structureDirty_ = true;
    // Mass and kinematic changes count for forces added right after them.
    EnsureAssignment();
}

void PhysicsWorld::DetachCollider(Collider* c) {
    ColliderRuntime* r = c->runtime_.get();
    if (!r || !r->assigned) return;
    if (r->object) {
        world_->removeCollisionObject(r->object.get());
        r->object.reset();
    }
    if (r->body && r->body->runtime()) {
        BodyRuntime* br = r->body->runtime();
        br->rebuild = true;
        if (r->shape) br->retiredShapes.push_back(std::move(r->shape));
    }
    r->body = nullptr;
    r->childIndex = -1;
    r->shape.reset();
    r->assigned = false;
    r->version = ~0ull;
}

btTransform PhysicsWorld::BodyPoseFromObject(Rigidbody* rb) const {
    Transform* t = rb->transform();
    Quaternion q = t->rotation();
    Vector3 p = t->position() + q * rb->runtime()->com;
    return BtPose(p, q);
}

void PhysicsWorld::AttachStandalone(Collider* c) {
    ColliderRuntime* r = c->runtime_.get();
    r->object = std::make_unique<btCollisionObject>();
    r->object->setCollisionShape(r->shape.get());
    r->object->setUserPointer(c);
    r->object->setUserIndex(kUserCollider);
    int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r->object->setCollisionFlags(flags);
    r->object->setActivationState(DISABLE_DEACTIVATION);
    PhysicMaterial* m = c->sharedMaterial();
    r->object->setFriction(m ? m->dynamicFriction : 0.6f);
    r->object->setRestitution(m ? m->bounciness : 0.0f);
    UpdateStandalonePose(c);
    world_->addCollisionObject(r->object.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::UpdateStandalonePose(Collider* c) {
    ColliderRuntime* r = c->runtime_.get();
    Vector3 p;
    Quaternion q;
    c->ShapeWorldPose(p, q);
    r->object->setWorldTransform(BtPose(p, q));
    r->object->setInterpolationWorldTransform(r->object->getWorldTransform());
    r->version = SeenVersion(c->transform());
    if (r->object->getBroadphaseHandle()) world_->updateSingleAabb(r->object.get());
}

// Decides for every collider whether it is a compound child, a standalone
// object, or (for wheels and invalid shapes) nothing; rebuilds what changed.
void PhysicsWorld::EnsureAssignment() {
    if (!structureDirty_) return;
    structureDirty_ = false;
    for (Collider* c : colliders_) {
        ColliderRuntime* r = c->runtime_.get();
        if (!c->UsesShape()) continue;
        Rigidbody* rb = c->attachedRigidbody();
        if (rb && !rb->runtime()) rb = nullptr;  // body not in the world
        Vector3 scale = c->transform()->lossyScale();
        if (r->assigned) {
            bool sameBody = r->body == rb;
            bool standalone = r->object != nullptr;
            bool wantStandalone = !rb || c->isTrigger();
            if (sameBody && standalone == wantStandalone && r->scale == scale) continue;
            DetachCollider(c);
        }
        r->assigned = true;
        r->scale = scale;
        r->body = rb;
        r->shape = c->CreateShape(scale);
        if (!r->shape) continue;
        r->shape->setUserPointer(c);
        if (!rb || c->isTrigger()) {
            AttachStandalone(c);
        } else {
            rb->runtime()->rebuild = true;
        }
    }
    for (Rigidbody* rb : bodies_)
        if (rb->runtime()->rebuild) RebuildBody(rb);
}

void PhysicsWorld::RebuildBody(Rigidbody* rb) {
    BodyRuntime* r = rb->runtime();
    r->rebuild = false;
    btVector3 linVel = ToBt(rb->velocity_), angVel = ToBt(rb->angularVelocity_);
    if (r->body) {
        linVel = r->body->getLinearVelocity();
        angVel = r->body->getAngularVelocity();
        world_->removeRigidBody(r->body.get());
    }
    // Children: non-trigger colliders assigned to this body.
    r->children.clear();
    r->triggers.clear();
    for (Collider* c : colliders_) {
        ColliderRuntime* cr = c->runtime_.get();
        if (!cr || !cr->assigned || cr->body != rb || !cr->shape) continue;
        if (cr->object) {
            r->triggers.push_back(c);
        } else {
            r->children.push_back(c);
        }
    }
    Transform* t = rb->transform();
    Quaternion invRot = Quaternion::Inverse(t->rotation());
    Vector3 origin = t->position();
    // Poses of the children in the object's frame.
    std::vector<btTransform> local;
    Vector3 comSum = Vector3::zero;
    float volSum = 0;
    for (Collider* c : r->children) {
        Vector3 p;
        Quaternion q;
        c->ShapeWorldPose(p, q);
        btTransform lt = BtPose(invRot * (p - origin), invRot * q);
        local.push_back(lt);
        btVector3 mn, mx;
        c->runtime_->shape->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 ext = mx - mn;
        float vol = std::max(1e-6f, static_cast<float>(ext.x() * ext.y() * ext.z()));
        comSum += FromBt(lt.getOrigin()) * vol;
        volSum += vol;
    }
    if (rb->centerOfMassSet_)
        r->com = rb->centerOfMass_;
    else
        r->com = volSum > 0 ? comSum / volSum : Vector3::zero;
    r->compound.reset();
    btCollisionShape* shape = &r->empty;
    bool direct = false;
    if (r->children.size() == 1) {
        // One collider at the body's centre: its shape serves directly (cheaper than a compound).
        btTransform lt = local[0];
        lt.setOrigin(lt.getOrigin() - ToBt(r->com));
        direct = lt.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(lt.getRotation().w()) - 1) < 1e-6f;
    }
    if (direct) {
        r->children[0]->runtime_->childIndex = 0;
        r->children[0]->runtime_->version = SeenVersion(r->children[0]->transform());
        shape = r->children[0]->runtime_->shape.get();
    } else if (!r->children.empty()) {
        r->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(r->children.size()));
        for (size_t i = 0; i < r->children.size(); ++i) {
            btTransform lt = local[i];
            lt.setOrigin(lt.getOrigin() - ToBt(r->com));
            r->compound->addChildShape(lt, r->children[i]->runtime_->shape.get());
            r->children[i]->runtime_->childIndex = static_cast<int>(i);
            r->children[i]->runtime_->version = SeenVersion(r->children[i]->transform());
        }
        shape = r->compound.get();
    }
    bool kinematic = rb->isKinematic_;
    btScalar mass = kinematic ? 0 : rb->mass_;
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (r->compound)
            r->compound->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(mass, mass, mass) * 0.4f * 0.25f;
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    if (!r->body) {
        r->body = std::make_unique<btRigidBody>(info);
    } else {
        r->body->setCollisionShape(shape);
        r->body->setMassProps(mass, inertia);
        r->body->updateInertiaTensor();
    }
    btRigidBody* b = r->body.get();
    b->setUserPointer(rb);
    b->setUserIndex(kUserBody);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!rb->detectCollisions_ || r->children.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b->setCollisionFlags(flags);
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setWorldTransform(BodyPoseFromObject(rb));
    b->setInterpolationWorldTransform(b->getWorldTransform());
    r->lastGood = b->getWorldTransform();
    r->version = SeenVersion(t);
    if (!kinematic) {
        b->setLinearVelocity(linVel);
        b->setAngularVelocity(angVel);
    } else {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
    }
    b->forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    b->setDeactivationTime(0);
    if (kinematic)
        world_->addRigidBody(b, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
    else
        world_->addRigidBody(b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    r->retiredShapes.clear();  // the body no longer points at them
    ApplyBodySettings(rb);
    for (Collider* c : r->triggers) UpdateStandalonePose(c);
}

void PhysicsWorld::ApplyBodySettings(Rigidbody* rb) {
    BodyRuntime* r = rb->runtime();
    if (!r || !r->body) return;
    btRigidBody* b = r->body.get();
    float dt = std::max(1e-4f, Time::fixedDeltaTime());
    auto damping = [dt](float drag) {
        if (drag <= 0) return 0.0f;
        return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
    };
    b->setDamping(damping(rb->drag_), damping(rb->angularDrag_));
    // Bullet lets a body sleep below a speed (and a turning rate): the one of the energy.
    const float sleepSpeed = std::sqrt(2 * rb->sleepThreshold_);
    b->setSleepingThresholds(sleepSpeed, sleepSpeed);
    b->setGravity(rb->useGravity_ && !rb->isKinematic_ ? ToBt(Settings().gravity) : btVector3(0, 0, 0));
    auto c = rb->constraints_;
    b->setLinearFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                 HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                 HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    b->setAngularFactor(btVector3(HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                  HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                  HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
    // Continuous: a step that moves the body further than the sphere inside its shape
    // is swept, and the body stops at the first thing in its way.
    btScalar radius = 0;
    if (rb->collisionDetection_ == CollisionDetectionMode::Continuous && b->getCollisionShape()) {
        btVector3 lo, hi;
        b->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 ext = (hi - lo) * 0.5f;
        radius = std::max<btScalar>(0.0f, std::min({ext.x(), ext.y(), ext.z()}));
    }
    b->setCcdMotionThreshold(radius);
    b->setCcdSweptSphereRadius(radius);
}

// ---- sync and step ----

void PhysicsWorld::Sync(bool transforms) {
    EnsureAssignment();
    if (transforms) SyncTransforms();
}

void PhysicsWorld::SyncForQuery() { Sync(Settings().autoSyncTransforms); }

void PhysicsWorld::SyncTransforms() {
    bool again = false;
    for (Rigidbody* rb : bodies_) {
        BodyRuntime* r = rb->runtime();
        btRigidBody* b = r->body.get();
        Transform* t = rb->transform();
        bool moved = t->changeVersion() != r->version;
        if (moved || r->hasMovePosition || r->hasMoveRotation) {
            btTransform pose = moved ? BodyPoseFromObject(rb) : b->getWorldTransform();
            if (r->hasMoveRotation) pose.setRotation(ToBt(r->moveRotation));
            if (r->hasMovePosition) pose.setOrigin(ToBt(r->movePosition) + pose.getBasis() * ToBt(r->com));
            r->hasMovePosition = r->hasMoveRotation = false;
            b->setWorldTransform(pose);
            // Kinematic bodies get their velocity from the move (they push what they meet).
            if (!rb->isKinematic_) b->setInterpolationWorldTransform(pose);
            b->activate(true);
            world_->updateSingleAabb(b);
            r->version = SeenVersion(t);
            r->lastGood = pose;
        }
        // Children that moved relative to the body (a turning turret).
        bool childMoved = false;
        for (size_t i = 0; i < r->children.size(); ++i) {
            Collider* c = r->children[i];
            if (c->transform()->changeVersion() == c->runtime_->version) continue;
            if (!(c->transform()->lossyScale() == c->runtime_->scale)) {
                ColliderChanged(c);
                again = true;
                continue;
            }
            if (!r->compound) {  // a direct shape moved off the centre: make a compound
                r->rebuild = true;
                structureDirty_ = true;
                again = true;
                continue;
            }
            Vector3 p;
            Quaternion q;
            c->ShapeWorldPose(p, q);
            Quaternion inv = Quaternion::Inverse(t->rotation());
            btTransform lt = BtPose(inv * (p - t->position()) - r->com, inv * q);
            r->compound->updateChildTransform(static_cast<int>(i), lt, false);
            c->runtime_->version = SeenVersion(c->transform());
            childMoved = true;
        }
        if (childMoved) {
            r->compound->recalculateLocalAabb();
            world_->updateSingleAabb(b);
        }
    }
    for (Collider* c : colliders_) {
        ColliderRuntime* r = c->runtime_.get();
        if (!r->object || c->transform()->changeVersion() == r->version) continue;
        if (!(c->transform()->lossyScale() == r->scale)) {
            ColliderChanged(c);
            again = true;
            continue;
        }
        UpdateStandalonePose(c);
    }
    if (again) EnsureAssignment();
}

void PhysicsWorld::Step(float dt) {
    if (dt <= 0 || !std::isfinite(dt)) return;
    Sync(true);
    for (Rigidbody* rb : bodies_) {
        btRigidBody* b = rb->runtime()->body.get();
        rb->runtime()->preVelocity = b->getLinearVelocity();
        if (!rb->isKinematic_) {
            btVector3 w = b->getAngularVelocity();
            btScalar len = w.length();
            if (len > rb->maxAngularVelocity_) b->setAngularVelocity(w * (rb->maxAngularVelocity_ / len));
        }
    }
    {
        // Each wheel's body, and how many wheels share it, found once for all wheels.
        const std::vector<WheelCollider*> wheels(wheels_);
        std::vector<Rigidbody*> bodyOf(wheels.size());
        for (size_t i = 0; i < wheels.size(); ++i) bodyOf[i] = wheels[i]->attachedRigidbody();
        // The rays of one body's wheels are answered from one walk of the broad phase.
        Rigidbody* batched = nullptr;
        for (size_t i = 0; i < wheels.size(); ++i) {
            const int onBody =
                bodyOf[i] ? static_cast<int>(std::count(bodyOf.begin(), bodyOf.end(), bodyOf[i])) : 0;
            if (bodyOf[i] && bodyOf[i] != batched) {
                batched = bodyOf[i];
                btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
                for (size_t j = i; j < wheels.size(); ++j) {
                    if (bodyOf[j] != batched) continue;
                    Vector3 from, to;
                    wheels[j]->RayEnds(from, to);
                    for (const Vector3& p : {from, to}) {
                        lo.setMin(ToBt(p));
                        hi.setMax(ToBt(p));
                    }
                }
                if (IsFinite(FromBt(lo)) && IsFinite(FromBt(hi))) broadphase_->BeginRayBatch(lo, hi);
            }
            PlayerLoop::Guard([&] { wheels[i]->Simulate(dt, bodyOf[i], onBody); });
        }
        broadphase_->EndRayBatch();
    }
    world_->stepSimulation(dt, 0, dt);
    WriteBack();
    ProcessContacts();
}

void PhysicsWorld::WriteBack() {
    const size_t count = bodies_.size();
    for (size_t i = 0; i < count; ++i) {
        PrefetchBodies(bodies_, i);
        Rigidbody* rb = bodies_[i];
        BodyRuntime* r = rb->runtime();
        btRigidBody* b = r->body.get();
        if (rb->isKinematic_) {
            b->setInterpolationWorldTransform(b->getWorldTransform());
            continue;
        }
        if (!b->isActive() && r->version == rb->transform()->changeVersion()) continue;
        btTransform pose = b->getWorldTransform();
        btQuaternion rotation = pose.getRotation();
        if (!IsFinite(pose.getOrigin()) || !IsFinite(b->getLinearVelocity()) ||
            !IsFinite(b->getAngularVelocity()) || !std::isfinite(rotation.w())) {
            Log::Error(
                "Rigidbody " + rb->gameObject()->name() +
                ": the simulation gave a non-finite pose or velocity; the body is put back and stopped");
            pose = r->lastGood;
            b->setWorldTransform(pose);
            b->setInterpolationWorldTransform(pose);
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
            rotation = pose.getRotation();
        }
        r->lastGood = pose;
        Quaternion q = FromBt(rotation).normalized();
        Vector3 p = FromBt(pose.getOrigin()) - q * r->com;
        Transform* t = rb->transform();
        t->SetPositionAndRotation(p, q);
        r->version = SeenVersion(t);
        for (Collider* c : r->children) c->runtime_->version = SeenVersion(c->transform());
        for (Collider* c : r->triggers) UpdateStandalonePose(c);
    }
}

// ---- contacts and triggers ----

void PhysicsWorld::ProcessContacts() {
    // The pairs in touch persist from step to step: a pair seen again is
    // stamped, a new one is added (its handles taken once), and those not seen
    // this step are the ones that ended. Whether a side hears its contacts is
    // found at the pair's first touch of the step, while its objects are at hand.
    const uint64_t step = ++contactStep_;
    std::vector<std::pair<uint64_t, PairState*>>& touching = touching_;
    touching.clear();
    int n = dispatcher_->getNumManifolds();
    btPersistentManifold* const* manifolds = dispatcher_->getInternalManifoldPointer();
    for (int i = 0; i < n; ++i) {
        PrefetchManifolds(manifolds, i, n);
        btPersistentManifold* m = manifolds[i];
        int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        Rigidbody* body0 =
            o0->getUserIndex() == kUserBody ? static_cast<Rigidbody*>(o0->getUserPointer()) : nullptr;
        Rigidbody* body1 =
            o1->getUserIndex() == kUserBody ? static_cast<Rigidbody*>(o1->getUserPointer()) : nullptr;
        Collider* lastA = nullptr;
        Collider* lastB = nullptr;
        for (int p = 0; p < np; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > (trigger ? 0.0f : 0.01f)) continue;
            // A body without colliders resolves to none and never reports.
            Collider* a = ResolveCollider(o0, pt.m_index0);
            Collider* b = ResolveCollider(o1, pt.m_index1);
            if (a == lastA && b == lastB) continue;  // the same pair as the point before
            if (!a || !b || a == b || !ShouldCollide(a, b)) continue;
            lastA = a;
            lastB = b;
            Rigidbody* bodyA = body0;
            Rigidbody* bodyB = body1;
            if (a->sequence_ > b->sequence_) {
                std::swap(a, b);
                std::swap(bodyA, bodyB);
            }
            uint64_t key = (a->sequence_ << 32) | b->sequence_;
            auto [it, inserted] = pairs_.try_emplace(key);
            PairState& ps = it->second;
            if (inserted) {
                ps.a = a;
                ps.b = b;
                ps.since = step;
            }
            if (ps.seen != step) {  // first touch this step
                ps.seen = step;
                ps.trigger = trigger;
                ps.recv[0] = HasReceivers(a, bodyA);
                ps.recv[1] = HasReceivers(b, bodyB);
                ps.manifolds.clear();
                touching.emplace_back(key, &ps);
            }
            if (ps.manifolds.empty() || ps.manifolds.back() != m) ps.manifolds.push_back(m);
        }
    }
    // Order: by pair key (registration order of the colliders). The pairs of
    // the last step not seen again ended; when all were seen, none did.
    std::sort(touching.begin(), touching.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<uint64_t>& gone = goneKeys_;
    gone.clear();
    if (pairs_.size() != touching.size()) {
        for (auto& [k, v] : pairs_)
            if (v.seen != step) gone.push_back(k);
        std::sort(gone.begin(), gone.end());
    }

    auto collisionFor = [&](const PairState& ps, Collider* self, Collider* other) {
        Collision col;
        col.collider = other;
        col.rigidbody = other->attachedRigidbody();
        col.gameObject = col.rigidbody ? col.rigidbody->gameObject() : other->gameObject();
        col.transform = col.gameObject->transform();
        Rigidbody* selfBody = self->attachedRigidbody();
        btVector3 vs =
            selfBody && selfBody->runtime() ? selfBody->runtime()->preVelocity : btVector3(0, 0, 0);
        btVector3 vo = col.rigidbody && col.rigidbody->runtime() ? col.rigidbody->runtime()->preVelocity
                                                                 : btVector3(0, 0, 0);
        col.relativeVelocity = FromBt(vo - vs);
        btVector3 impulse(0, 0, 0);
        for (const btPersistentManifold* m : ps.manifolds) {
            for (int p = 0; p < m->getNumContacts(); ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                Collider* c0 = ResolveCollider(m->getBody0(), pt.m_index0);
                Collider* c1 = ResolveCollider(m->getBody1(), pt.m_index1);
                bool selfIs0 = c0 == self && c1 == other;
                bool selfIs1 = c1 == self && c0 == other;
                if (!selfIs0 && !selfIs1) continue;
                if (pt.getDistance() > 0.01f) continue;
                // m_normalWorldOnB points from body 1 toward body 0.
                btVector3 nrm = selfIs0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
                ContactPoint cp;
                cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                cp.normal = FromBt(nrm);
                cp.separation = pt.getDistance();
                cp.thisCollider = self;
                cp.otherCollider = other;
                col.contacts.push_back(cp);
                impulse += nrm * pt.getAppliedImpulse();
            }
        }
        col.impulse = FromBt(impulse);
        return col;
    };

    enum Kind { Enter, Stay, Exit };
    // Everything callbacks need is copied first: a callback may remove bodies and
    // so free the manifolds.
    struct Event {
        Ref<Collider> a, b;
        Kind kind;
        bool trigger;
        bool recv[2];
        Collision col[2];
    };
    std::vector<Event> events;
    auto prepare = [&](const PairState& ps, Kind kind) {
        if (kind != Exit && !ps.recv[0] && !ps.recv[1]) return;
        Collider* a = ps.a.TryGet();
        Collider* b = ps.b.TryGet();
        if (!a || !b) return;  // a side is gone: nothing to tell about it
        bool recvA = kind == Exit ? HasReceivers(a) : ps.recv[0];
        bool recvB = kind == Exit ? HasReceivers(b) : ps.recv[1];
        if (!recvA && !recvB) return;
        Event e{ps.a, ps.b, kind, ps.trigger, {recvA, recvB}, {}};
        if (!ps.trigger) {
            for (int side = 0; side < 2; ++side) {
                if (!e.recv[side]) continue;
                Collider* self = side == 0 ? a : b;
                Collider* other = side == 0 ? b : a;
                if (kind == Exit) {
                    Collision& col = e.col[side];
                    col.collider = other;
                    col.rigidbody = other->attachedRigidbody();
                    col.gameObject = col.rigidbody ? col.rigidbody->gameObject() : other->gameObject();
                    col.transform = col.gameObject->transform();
                } else {
                    e.col[side] = collisionFor(ps, self, other);
                }
            }
        }
        events.push_back(std::move(e));
    };

    for (auto& [k, ps] : touching) {
        prepare(*ps, ps->since == step ? Enter : Stay);
        ps->manifolds.clear();  // they may be freed before the next step
    }
    for (uint64_t k : gone) {
        auto it = pairs_.find(k);
        prepare(it->second, Exit);
        pairs_.erase(it);
    }
    if (events.empty()) return;

    for (Event& e : events) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = (side == 0 ? e.a : e.b).TryGet();
            Collider* other = (side == 0 ? e.b : e.a).TryGet();
            if (!self || !other || !e.recv[side]) continue;
            Kind kind = e.kind;
            if (e.trigger) {
                ForReceivers(self, [&](Behaviour* be) {
                    if (kind == Enter)
                        be->OnTriggerEnter(other);
                    else if (kind == Stay)
                        be->OnTriggerStay(other);
                    else
                        be->OnTriggerExit(other);
                });
            } else {
                const Collision& col = e.col[side];
                ForReceivers(self, [&](Behaviour* be) {
                    if (kind == Enter)
                        be->OnCollisionEnter(col);
                    else if (kind == Stay)
                        be->OnCollisionStay(col);
                    else
                        be->OnCollisionExit(col);
                });
            }
        }
    }
}

}  // namespace engine
