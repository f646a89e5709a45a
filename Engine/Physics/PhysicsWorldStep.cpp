#include <algorithm>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/PhysicsWorldInternal.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/WheelCollider.h"

// The step: transform moves synced into Bullet, the wheels simulated, the world
// stepped, and the bodies' poses written back to their transforms.

namespace engine {

namespace {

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

}  // namespace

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
        // Each wheel's body, and how many wheels share it, found once for all wheels
        // (in lists kept from step to step: a wheel's step calls no behaviour, so no
        // other step runs inside this loop).
        std::vector<WheelCollider*>& wheels = wheelScratch_;
        wheels.assign(wheels_.begin(), wheels_.end());
        std::vector<Rigidbody*>& bodyOf = wheelBodyScratch_;
        bodyOf.assign(wheels.size(), nullptr);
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
            // One pointer captured: the guard's function keeps it without an allocation.
            struct WheelStep {
                WheelCollider* wheel;
                Rigidbody* body;
                float dt;
                int onBody;
            } call{wheels[i], bodyOf[i], dt, onBody};
            PlayerLoop::Guard([&call] { call.wheel->Simulate(call.dt, call.body, call.onBody); });
        }
        broadphase_->EndRayBatch();
    }
    world_->stepSimulation(dt, 0, dt);
    WriteBack();
    ProcessContacts();
}

void PhysicsWorld::WheelRayTest(const btVector3& from, const btVector3& to,
                                btCollisionWorld::RayResultCallback& result) {
    struct Scope {
        WheelBroadphase& bp;
        ~Scope() { bp.SetRayResult(nullptr); }
    } scope{*broadphase_};
    broadphase_->SetRayResult(&result);
    world_->rayTest(from, to, result);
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

}  // namespace engine
