#pragma once
// Internal: the Bullet world behind Rigidbody, Collider and Physics. Created on
// first use; steps from the frame loop's Physics stage.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Engine/Core/CallOut.h"
#include "Engine/Core/Object.h"
#include "Engine/Physics/BulletMath.h"
#include "Engine/Physics/Collision.h"
#include "Engine/Physics/WheelBroadphase.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class WheelCollider;

// Bullet user index of collision objects: what their user pointer is.
enum : int { kUserCollider = 1, kUserBody = 2 };

// The Bullet side of one collider.
struct ColliderRuntime {
    std::unique_ptr<btCollisionShape> shape;    // scaled, in the shape's own frame
    std::unique_ptr<btCollisionObject> object;  // standalone (static or trigger)
    Rigidbody* body = nullptr;                  // the body it belongs to or follows
    int childIndex = -1;                        // index in the body's compound
    uint64_t version = ~0ull;                   // transform version last applied
    Vector3 scale;
    bool assigned = false;
    uint64_t receiversStep[2] = {0, 0};  // the contact step `receivers` was found for
    bool receivers[2] = {false, false};  // [collision, trigger]: a behaviour hears such contacts
};

// The Bullet side of one body.
struct BodyRuntime {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<Collider*> children;  // compound children, in order
    std::vector<Collider*> triggers;  // trigger colliders that follow the body
    Vector3 com;                      // centre of mass in the object's frame (unscaled)
    uint64_t version = ~0ull;
    bool rebuild = true;
    bool hasMovePosition = false, hasMoveRotation = false;
    Vector3 movePosition;
    Quaternion moveRotation;
    btTransform lastGood = btTransform::getIdentity();
    btVector3 preVelocity{0, 0, 0};
    // Shapes of colliders taken off the body while it is still in the world: the
    // body (or its compound) points at them until it is rebuilt, and the broadphase
    // may look at it before that, so they are freed only then.
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
};

// The world's gravity, layer matrix and query settings.
struct PhysicsSettings {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    bool autoSimulation = true;
    bool autoSyncTransforms = false;
    uint32_t layerIgnore[32] = {};              // bit j of [i]: layers i and j do not collide
    std::unordered_set<uint64_t> ignoredPairs;  // instance-id pairs
};

// The Bullet world behind the physics components.
class PhysicsWorld {
public:
    static PhysicsWorld& Get();
    static PhysicsSettings& Settings();
    static bool Exists();

    btDiscreteDynamicsWorld* world() { return world_.get(); }
    // A ray test of the world whose convex casts the broad phase makes itself (see
    // WheelBroadphase::SetRayResult): the same hits as world()->rayTest.
    void WheelRayTest(const btVector3& from, const btVector3& to,
                      btCollisionWorld::RayResultCallback& result);

    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void ColliderChanged(Collider* c);  // shape or flags: rebuild at the next sync
    void StructureChanged() { structureDirty_ = true; }
    void BodyChanged(Rigidbody* rb);        // mass, kinematic flag, centre of mass: recreate
    void ApplyBodySettings(Rigidbody* rb);  // damping, gravity, factors

    // Applies pending structure changes (and transform moves when `transforms`).
    void Sync(bool transforms);
    void SyncForQuery();
    // The checks and the sync a ray query makes before it tests: false where the
    // query stops. A pass that needs no answer still has the query's effect on
    // the world this way.
    static bool PrepareRayQuery(const Vector3& origin, const Vector3& direction, float maxDistance);
    void Step(float dt);

    // Contact filter between two colliders (either may be null: a query shape).
    bool ShouldCollide(const Collider* a, const Collider* b) const;
    bool QueryAccepts(const Collider* c, int layerMask, bool hitTriggers) const;
    Collider* ResolveCollider(const btCollisionObject* obj, int childIndex) const;
    // Drops the broadphase pairs of two colliders so that an ignore takes effect now.
    void DropPair(Collider* a, Collider* b);
    // Every pair is filtered again at the next sync (layer matrix changed).
    void RefilterAll();
    // The Bullet object a collider lives in (null when not in the world).
    btCollisionObject* ObjectOf(const Collider* c) const;
    const std::vector<WheelCollider*>& wheels() const { return wheels_; }

    static uint64_t PairKey(int idA, int idB);
    static void ForgetIgnoredPairs(int colliderId);  // the collider is destroyed

private:
    PhysicsWorld();
    ~PhysicsWorld();
    void CreateBulletWorld();
    void StartAfreshWhenEmpty();
    void EnsureAssignment();
    void RebuildBody(Rigidbody* rb);
    void AttachStandalone(Collider* c);
    void DetachCollider(Collider* c);
    void UpdateStandalonePose(Collider* c);
    void SyncTransforms();
    void WriteBack();
    void ProcessContacts();
    bool HasReceivers(Collider* c, bool trigger, Rigidbody* body = nullptr);
    btTransform BodyPoseFromObject(Rigidbody* rb) const;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<WheelBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<WheelCollider*> wheels_;
    bool structureDirty_ = true;
    bool used_ = false;  // an object came since the Bullet world was made
    uint64_t nextSequence_ = 1;

    struct PairState {
        Ref<Collider> a, b;  // a has the smaller sequence
        bool trigger = false;
        bool recv[2] = {false, false};                       // a side hears this step's contacts
        uint64_t since = 0;                                  // the step the touch began
        uint64_t seen = 0;                                   // the last step it was in touch
        std::vector<const btPersistentManifold*> manifolds;  // this step's
    };
    // Pairs in touch at the last step, kept from step to step.
    std::unordered_map<uint64_t, PairState> pairs_;
    uint64_t contactStep_ = 0;
    // Reused every step: the pairs in touch by key, the keys of those that ended.
    std::vector<std::pair<uint64_t, PairState*>> touching_;
    std::vector<uint64_t> goneKeys_;
    // Reused every step: the wheels and their bodies.
    std::vector<WheelCollider*> wheelScratch_;
    std::vector<Rigidbody*> wheelBodyScratch_;
    CallOutDepth contactDepth_;  // nested contact passes (callbacks that step the physics)
    std::unordered_map<const Collider*, uint64_t> seqOf_;
};

}  // namespace engine
