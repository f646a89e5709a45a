#pragma once
// A simulated body. Colliders on its object and on child objects (down to the
// next Rigidbody) form its compound shape. Moving the object's transform by
// code moves the body; after each step the body's pose is written back.
#include <memory>

#include "Engine/Core/Component.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Physics/PhysicsTypes.h"

class btRigidBody;

namespace engine {

class PhysicsWorld;
struct BodyRuntime;

// A simulated body whose colliders form its shape.
class Rigidbody : public Component {
    RTTR_ENABLE(Component)
public:
    Rigidbody();
    ~Rigidbody() override;

    // Must be positive and finite; other values are refused with an error line.
    float mass() const { return mass_; }
    void set_mass(float m);
    // Linear damping per second (0: none); negative or NaN values are refused.
    float drag() const { return drag_; }
    void set_drag(float d);
    float angularDrag() const { return angularDrag_; }
    void set_angularDrag(float d);
    // Kinetic energy per unit mass below which a body at rest for a while falls
    // asleep (the default: slower than 5 cm/s and 0.05 rad/s); 0 keeps it awake.
    // Negative or NaN values are refused with an error line.
    float sleepThreshold() const { return sleepThreshold_; }
    void set_sleepThreshold(float e);
    Vector3 velocity() const;
    void set_velocity(Vector3 v);
    // Radians per second about world axes.
    Vector3 angularVelocity() const;
    void set_angularVelocity(Vector3 w);
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void set_maxAngularVelocity(float w);
    bool useGravity() const { return useGravity_; }
    void set_useGravity(bool g);
    // A kinematic body follows its transform (or MovePosition/MoveRotation) and is
    // not moved by forces, gravity or contacts; it still pushes dynamic bodies.
    bool isKinematic() const { return isKinematic_; }
    void set_isKinematic(bool k);
    CollisionDetectionMode collisionDetectionMode() const { return collisionDetection_; }
    void set_collisionDetectionMode(CollisionDetectionMode m);
    bool detectCollisions() const { return detectCollisions_; }
    void set_detectCollisions(bool d);

    // Local to the body's object. Computed from the colliders until set.
    Vector3 centerOfMass() const;
    void set_centerOfMass(const Vector3& c);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    RigidbodyConstraints constraints() const { return constraints_; }
    void set_constraints(RigidbodyConstraints c);
    bool freezeRotation() const { return HasFlag(constraints_, RigidbodyConstraints::FreezeRotation); }
    void set_freezeRotation(bool f);

    // World pose of the body's object.
    Vector3 position() const;
    void set_position(const Vector3& p);
    Quaternion rotation() const;
    void set_rotation(const Quaternion& q);
    // Moves the body to the pose at the next step (kinematic bodies sweep there and push
    // what is in the way; dynamic bodies are placed there).
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForce(float x, float y, float z, ForceMode mode = ForceMode::Force) { AddForce({x, y, z}, mode); }
    // Force in the body's local axes.
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // A force at a world point: also turns the body about its centre of mass.
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    // A push away from a point, falling off linearly to zero at `radius`.
    void AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    // Velocity of the body at a world point.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEngineEnable() override;
    void OnEngineDisable() override;
    void OnParentChanged() override;

    // Internal.
    BodyRuntime* runtime() const { return runtime_.get(); }

protected:
    void DestroyNow() override;

private:
    friend class PhysicsWorld;
    bool CheckForce(const Vector3& v, const char* what) const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float sleepThreshold_ = 0.00125f;
    float maxAngularVelocity_ = 7.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool detectCollisions_ = true;
    bool centerOfMassSet_ = false;
    CollisionDetectionMode collisionDetection_ = CollisionDetectionMode::Discrete;
    Vector3 centerOfMass_ = Vector3::zero;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    // Velocities kept while the body is not in the world.
    Vector3 velocity_ = Vector3::zero;
    Vector3 angularVelocity_ = Vector3::zero;
    std::unique_ptr<BodyRuntime> runtime_;
};

}  // namespace engine
