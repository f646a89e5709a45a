/*
 * Keeps the lists of colliders and bodies and turns them into Bullet objects late. The add, remove
 * and change calls take down what is stale and set structureDirty_, and EnsureAssignment then
 * gives colliders their shape and place and rebuilds the bodies flagged on the way. RebuildBody
 * collects the colliders assigned to a body, so assignment has to come first, and it ends by
 * applying the body's settings. Shapes belong to the colliders' runtimes while Bullet holds raw
 * pointers to them, so the order of removing, replacing and freeing matters throughout.
 */
#include <algorithm>
#include <cmath>

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/PhysicsWorldInternal.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/WheelCollider.h"

// Registration of colliders and bodies, and building their Bullet objects: which
// collider is a compound child, a standalone object or nothing, each body's
// shape, mass and settings.

namespace engine {

// ---- registration ----

void PhysicsWorld::AddCollider(Collider* c) {
    if (std::find(colliders_.begin(), colliders_.end(), c) != colliders_.end()) return;
    StartAfreshWhenEmpty();
    used_ = true;
    if (!c->runtime_) c->runtime_ = std::make_unique<ColliderRuntime>();
    // The number is given at the first registration and survives removal and re-adding.
    // ProcessContacts orders the two sides of a pair by it and builds the pair's key from it.
    if (c->sequence_ == 0) c->sequence_ = nextSequence_++;
    colliders_.push_back(c);
    if (auto* w = dynamic_cast<WheelCollider*>(c)) wheels_.push_back(w);
    structureDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    auto it = std::find(colliders_.begin(), colliders_.end(), c);
    if (it == colliders_.end()) return;
    // Must run while runtime_ still exists: it takes the Bullet object out of the world and passes
    // a shape that a body may still use to that body.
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
    // Built at once, so that r->body exists from here on; RemoveBody reads it unchecked. No
    // collider is assigned to the body yet, so it starts on the empty shape until the next
    // EnsureAssignment.
    RebuildBody(rb);
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    auto it = std::find(bodies_.begin(), bodies_.end(), rb);
    if (it == bodies_.end()) return;
    BodyRuntime* r = rb->runtime();
    // Keep the motion for a later re-enable.
    rb->velocity_ = FromBt(r->body->getLinearVelocity());
    // RebuildBody starts from these two fields when the runtime has no Bullet body yet, which is
    // the case after the body is added again.
    rb->angularVelocity_ = FromBt(r->body->getAngularVelocity());
    // Detached before the runtime goes, since each collider holds a pointer to this body and
    // DetachCollider writes to its runtime. The next EnsureAssignment places them anew.
    for (Collider* c : colliders_)
        if (c->runtime_ && c->runtime_->body == rb) DetachCollider(c);
    world_->removeRigidBody(r->body.get());
    bodies_.erase(it);
    rb->runtime_.reset();
    structureDirty_ = true;
}

void PhysicsWorld::ColliderChanged(Collider* c) {
    if (!c->runtime_) return;
    // Detaching clears `assigned`, which forces a new shape even when body, scale and trigger
    // state are as before; EnsureAssignment would otherwise keep the old one.
    DetachCollider(c);
    structureDirty_ = true;
}

void PhysicsWorld::BodyChanged(Rigidbody* rb) {
    if (rb->runtime()) rb->runtime()->rebuild = true;
    // Needed besides the rebuild flag: EnsureAssignment returns before looking at any body while
    // this is false.
    structureDirty_ = true;
    // Mass and kinematic changes count for forces added right after them.
    EnsureAssignment();
}

// Undoes an assignment: afterwards the collider has no object, shape or body. A second call does
// nothing, because `assigned` is already false.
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
        // The Bullet body or its compound may still point at this shape, so the body's runtime
        // keeps it alive until RebuildBody has switched to the new shape.
        if (r->shape) br->retiredShapes.push_back(std::move(r->shape));
    }
    r->body = nullptr;
    r->childIndex = -1;
    r->shape.reset();
    r->assigned = false;
    r->version = ~0ull;
}

// Bullet places a body by its centre of mass, so the object's position is shifted by the rotated
// com. An unrotated object at (0, 2, 0) with com (0, 0.5, 0) gives a body at (0, 2.5, 0).
// RebuildBody must have set com before.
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
    // Tells readers of the user pointer that it is a Collider; on a body's object it is a
    // Rigidbody, and ProcessContacts checks the index before it casts.
    r->object->setUserIndex(kUserCollider);
    int flags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    // Bullet still finds the contacts of such an object but does not push anything apart;
    // ProcessContacts takes the missing response as the sign of a trigger.
    if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r->object->setCollisionFlags(flags);
    r->object->setActivationState(DISABLE_DEACTIVATION);
    PhysicMaterial* m = c->sharedMaterial();
    r->object->setFriction(m ? m->dynamicFriction : 0.6f);
    r->object->setRestitution(m ? m->bounciness : 0.0f);
    // The pose is set before the object enters the world, so its first broadphase box is already
    // in the right place.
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
    // There is no handle until the object is in the world, as on the call from AttachStandalone.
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
            // The scale is built into the shape, so a change of scale needs a new shape just as a
            // change of body or kind does.
            if (sameBody && standalone == wantStandalone && r->scale == scale) continue;
            DetachCollider(c);
        }
        // Set even if no shape can be made; RebuildBody therefore also tests the shape before it
        // takes a collider as a child.
        r->assigned = true;
        r->scale = scale;
        r->body = rb;
        r->shape = c->CreateShape(scale);
        if (!r->shape) continue;
        r->shape->setUserPointer(c);
        if (!rb || c->isTrigger()) {
            AttachStandalone(c);
        } else {
            // A collider moving from one body to another flags both: the old one in
            // DetachCollider, the new one here. The loop at the end rebuilds each once, when all
            // colliders have their place.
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
        // Taken out while shape, mass and flags change, and added again below, so that the world
        // makes its broadphase entry from the new shape and filter group.
        world_->removeRigidBody(r->body.get());
    }
    // Children: non-trigger colliders assigned to this body.
    r->children.clear();
    r->triggers.clear();
    for (Collider* c : colliders_) {
        ColliderRuntime* cr = c->runtime_.get();
        if (!cr || !cr->assigned || cr->body != rb || !cr->shape) continue;
        // Among colliders assigned to a body only triggers have an object of their own. They are
        // left out of the body's shape, mass centre and collisions.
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
        // Children weigh in by the volume of their bounding box, not their true volume. Boxes of
        // volume 1 at x = 0 and 3 at x = 4 put the centre at 12 / 4 = 3. The floor keeps a flat
        // shape from weighing nothing and volSum from being zero.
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
        // A lone collider without a set centre of mass defines com itself, so its offset is about
        // zero wherever it sits, and only a rotation against the object rules this out. The
        // absolute value is there because q and -q are the same rotation.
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
            // The compound's origin is the centre of mass: with com at x = 3, a child at x = 4
            // goes in at x = 1.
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
    // These flags replace the old ones entirely. That also drops the static flag Bullet sets for a
    // mass of zero, so a kinematic body does not count as static.
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!rb->detectCollisions_ || r->children.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b->setCollisionFlags(flags);
    // Without this, adding the body to the world would overwrite the gravity that
    // ApplyBodySettings chooses for it.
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
    // Forced, because the plain setter cannot leave DISABLE_DEACTIVATION, which a body that was
    // kinematic still carries.
    b->forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    b->setDeactivationTime(0);
    if (kinematic)
        world_->addRigidBody(b, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
    else
        world_->addRigidBody(b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    r->retiredShapes.clear();  // the body no longer points at them
    // Comes after mass and shape are in place: Bullet turns gravity into a force with the current
    // mass, and the sweep radius is measured on the current shape.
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
        // Bullet scales velocity by (1 - damping)^dt each step, so this solves for the damping
        // that gives 1 / (1 + drag * dt). With drag 1 and dt 0.02 that factor is 0.980, and the
        // damping is 1 - 0.980^50, about 0.63.
        return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
    };
    b->setDamping(damping(rb->drag_), damping(rb->angularDrag_));
    // Bullet lets a body sleep below a speed (and a turning rate): the one of the energy.
    const float sleepSpeed = std::sqrt(2 * rb->sleepThreshold_);
    // The energy is per unit of mass, v * v / 2: a threshold of 0.02 gives sqrt(0.04) = 0.2 for
    // both limits.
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
        // Half the thinnest side of the bounding box: sides of 2, 1 and 0.5 give 0.25.
        radius = std::max<btScalar>(0.0f, std::min({ext.x(), ext.y(), ext.z()}));
    }
    // Zero, the value for the other detection modes, turns Bullet's sweep off.
    b->setCcdMotionThreshold(radius);
    b->setCcdSweptSphereRadius(radius);
}

}  // namespace engine
