// Handle types used by the physics components' fields in scene files.
#include "Engine/Reflect/AutoRegistration.h"

#include "Engine/Physics/Collider.h"
#include "Engine/Physics/PhysicMaterial.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/WheelCollider.h"
#include "Engine/Reflect/RefTypes.h"
#include "Engine/Render/Mesh.h"

RTTR_REGISTRATION {
    using namespace engine;
    reflect::RegisterRefType<PhysicMaterial>();
    reflect::RegisterRefType<Collider>();
    reflect::RegisterRefType<Rigidbody>();
    reflect::RegisterRefType<WheelCollider>();
}
