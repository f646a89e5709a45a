// Reflection of the physics components (scene files create them by name and
// set their designer values).
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/PhysicMaterial.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Physics/WheelCollider.h"
#include "Engine/Reflect/RttrClass.h"
#include "Engine/Render/Mesh.h"

// Registers four enums and then the physics classes with RTTR, whose registration block runs
// during static initialization, before main. The strings are the lookup keys, so renaming one
// breaks whatever finds the type, property or enum value by it. Rigidbody and collider shape
// properties pair a getter with a setter, so a loaded mass passes the same checks in set_mass as
// one set by code; WheelCollider and PhysicMaterial properties name a single member, with no
// setter between. Collider has no constructor here and only supplies properties that types such as
// SphereCollider inherit through RTTR_ENABLE. The as_raw_ptr policy leaves ownership of a created
// object to the caller.
RTTR_REGISTRATION {
    using namespace engine;
    rttr::registration::enumeration<ForceMode>("ForceMode")(
        rttr::value("Force", ForceMode::Force), rttr::value("Impulse", ForceMode::Impulse),
        rttr::value("VelocityChange", ForceMode::VelocityChange),
        rttr::value("Acceleration", ForceMode::Acceleration));
    rttr::registration::enumeration<RigidbodyConstraints>("RigidbodyConstraints")(
        rttr::value("None", RigidbodyConstraints::None),
        rttr::value("FreezePositionX", RigidbodyConstraints::FreezePositionX),
        rttr::value("FreezePositionY", RigidbodyConstraints::FreezePositionY),
        rttr::value("FreezePositionZ", RigidbodyConstraints::FreezePositionZ),
        rttr::value("FreezeRotationX", RigidbodyConstraints::FreezeRotationX),
        rttr::value("FreezeRotationY", RigidbodyConstraints::FreezeRotationY),
        rttr::value("FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ),
        rttr::value("FreezePosition", RigidbodyConstraints::FreezePosition),
        rttr::value("FreezeRotation", RigidbodyConstraints::FreezeRotation),
        rttr::value("FreezeAll", RigidbodyConstraints::FreezeAll));
    rttr::registration::enumeration<CollisionDetectionMode>("CollisionDetectionMode")(
        rttr::value("Discrete", CollisionDetectionMode::Discrete),
        rttr::value("Continuous", CollisionDetectionMode::Continuous));
    rttr::registration::enumeration<PhysicMaterialCombine>("PhysicMaterialCombine")(
        rttr::value("Average", PhysicMaterialCombine::Average),
        rttr::value("Minimum", PhysicMaterialCombine::Minimum),
        rttr::value("Multiply", PhysicMaterialCombine::Multiply),
        rttr::value("Maximum", PhysicMaterialCombine::Maximum));

    engine::reflect::RttrClass<PhysicMaterial>("PhysicMaterial")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("bounciness", &PhysicMaterial::bounciness)
        .property("dynamicFriction", &PhysicMaterial::dynamicFriction)
        .property("staticFriction", &PhysicMaterial::staticFriction)
        .property("frictionCombine", &PhysicMaterial::frictionCombine)
        .property("bounceCombine", &PhysicMaterial::bounceCombine);

    engine::reflect::RttrClass<Rigidbody>("Rigidbody")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("mass", &Rigidbody::mass, &Rigidbody::set_mass)
        .property("drag", &Rigidbody::drag, &Rigidbody::set_drag)
        .property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::set_angularDrag)
        .property("sleepThreshold", &Rigidbody::sleepThreshold, &Rigidbody::set_sleepThreshold)
        .property("useGravity", &Rigidbody::useGravity, &Rigidbody::set_useGravity)
        .property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::set_isKinematic)
        .property("constraints", &Rigidbody::constraints, &Rigidbody::set_constraints)
        .property("collisionDetectionMode", &Rigidbody::collisionDetectionMode,
                  &Rigidbody::set_collisionDetectionMode)
        .property("maxAngularVelocity", &Rigidbody::maxAngularVelocity, &Rigidbody::set_maxAngularVelocity)
        .property("velocity", &Rigidbody::velocity, &Rigidbody::set_velocity)
        .property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::set_angularVelocity);

    engine::reflect::RttrClass<Collider>("Collider")
        .property("enabled", &Collider::enabled, &Collider::set_enabled)
        .property("isTrigger", &Collider::isTrigger, &Collider::set_isTrigger)
        .property("sharedMaterial", &Collider::sharedMaterial, &Collider::set_sharedMaterial);
    engine::reflect::RttrClass<BoxCollider>("BoxCollider")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("center", &BoxCollider::center, &BoxCollider::set_center)
        .property("size", &BoxCollider::size, &BoxCollider::set_size);
    engine::reflect::RttrClass<SphereCollider>("SphereCollider")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("center", &SphereCollider::center, &SphereCollider::set_center)
        .property("radius", &SphereCollider::radius, &SphereCollider::set_radius);
    engine::reflect::RttrClass<CapsuleCollider>("CapsuleCollider")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("center", &CapsuleCollider::center, &CapsuleCollider::set_center)
        .property("radius", &CapsuleCollider::radius, &CapsuleCollider::set_radius)
        .property("height", &CapsuleCollider::height, &CapsuleCollider::set_height)
        .property("direction", &CapsuleCollider::direction, &CapsuleCollider::set_direction);
    engine::reflect::RttrClass<MeshCollider>("MeshCollider")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("sharedMesh", &MeshCollider::sharedMesh, &MeshCollider::set_sharedMesh)
        .property("convex", &MeshCollider::convex, &MeshCollider::set_convex);
    engine::reflect::RttrClass<WheelCollider>("WheelCollider")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("center", &WheelCollider::center)
        .property("radius", &WheelCollider::radius)
        .property("suspensionDistance", &WheelCollider::suspensionDistance)
        .property("mass", &WheelCollider::mass)
        .property("wheelDampingRate", &WheelCollider::wheelDampingRate)
        .property("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
        .property("suspensionSpring", &WheelCollider::suspensionSpring)
        .property("forwardFriction", &WheelCollider::forwardFriction)
        .property("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .property("motorTorque", &WheelCollider::motorTorque)
        .property("brakeTorque", &WheelCollider::brakeTorque)
        .property("steerAngle", &WheelCollider::steerAngle);
    engine::reflect::RttrClass<JointSpring>("JointSpring")
        .constructor<>()
        .property("spring", &JointSpring::spring)
        .property("damper", &JointSpring::damper)
        .property("targetPosition", &JointSpring::targetPosition);
    engine::reflect::RttrClass<WheelFrictionCurve>("WheelFrictionCurve")
        .constructor<>()
        .property("extremumSlip", &WheelFrictionCurve::extremumSlip)
        .property("extremumValue", &WheelFrictionCurve::extremumValue)
        .property("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip)
        .property("asymptoteValue", &WheelFrictionCurve::asymptoteValue)
        .property("stiffness", &WheelFrictionCurve::stiffness);
}
