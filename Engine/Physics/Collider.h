#pragma once
// Base of the shapes that take part in 3D physics. A collider forms one
// compound body with the nearest Rigidbody on its own object or an ancestor;
// a collider with no body above it is static. Trigger colliders report
// OnTriggerEnter/Stay/Exit instead of making contacts.
#include <memory>

#include "Engine/Core/Component.h"
#include "Engine/Math/Bounds.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Ray.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Physics/PhysicMaterial.h"
#include "Engine/Physics/RaycastHit.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class Rigidbody;
class PhysicsWorld;
struct ColliderRuntime;

// The base of the shapes of 3D physics.
class Collider : public Component {
    RTTR_ENABLE(Component)
public:
    Collider();
    ~Collider() override;

    bool enabled() const { return enabled_; }
    void set_enabled(bool e);
    bool IsEnabledSelf() const override { return enabled_; }

    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool t);

    // The shared material (null: the default material).
    PhysicMaterial* sharedMaterial() const { return sharedMaterial_.TryGet(); }
    void set_sharedMaterial(PhysicMaterial* m);
    // This collider's own copy of its material, made on first use.
    PhysicMaterial* material();
    void set_material(PhysicMaterial* m) { set_sharedMaterial(m); }

    // The body this collider belongs to (own object or nearest ancestor), or null.
    Rigidbody* attachedRigidbody() const;
    // World axis-aligned bounds (empty at the position when the collider has no shape).
    Bounds bounds() const;
    // The point of the collider nearest to `position` (the position itself when inside).
    Vector3 ClosestPoint(const Vector3& position) const;
    // Casts a ray against this collider alone (ignores layers and the trigger flag).
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    // Internal: the shape in this collider's local frame, scaled, centred on center().
    // Null (after one error line) when the collider cannot make a valid shape.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const = 0;
    // Internal: local offset of the shape (center).
    virtual Vector3 shapeCenter() const { return Vector3::zero; }
    // Internal: local rotation of the shape relative to the transform.
    virtual Quaternion shapeRotation() const { return Quaternion::identity; }
    // Internal: false for colliders that have no Bullet shape (wheels).
    virtual bool UsesShape() const { return true; }

    // Internal: world pose of the shape (transform and centre, no scale).
    void ShapeWorldPose(Vector3& position, Quaternion& rotation) const;
    // Internal: the shape changed (size, mesh, scale): rebuild before the next step or query.
    void MarkShapeDirty();
    // Internal registration order: a stable key for callback order.
    uint64_t sequence() const { return sequence_; }

    void OnEngineEnable() override;
    void OnEngineDisable() override;
    void OnParentChanged() override;

protected:
    void DestroyNow() override;

private:
    friend class PhysicsWorld;
    bool enabled_ = true;
    bool isTrigger_ = false;
    Ref<PhysicMaterial> sharedMaterial_;
    std::unique_ptr<PhysicMaterial> ownMaterial_;
    uint64_t sequence_ = 0;
    bool inWorld_ = false;
    std::unique_ptr<ColliderRuntime> runtime_;
};

}  // namespace engine
