/*
 * Builds a scene object in one pass: the type picks a name, the name picks the built-in mesh, and
 * the type is looked at again to add the collider that stands for that mesh.
 */
#include "Engine/Physics/Primitive.h"

#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"

namespace engine {

SceneObject* CreatePrimitive(PrimitiveType type) {
    // The same string names the object and looks up the built-in mesh, so changing it for one
    // purpose changes both.
    const char* name = "Cube";
    switch (type) {
        case PrimitiveType::Sphere:
            name = "Sphere";
            break;
        case PrimitiveType::Capsule:
            name = "Capsule";
            break;
        case PrimitiveType::Cylinder:
            name = "Cylinder";
            break;
        case PrimitiveType::Cube:
            name = "Cube";
            break;
        case PrimitiveType::Plane:
            name = "Plane";
            break;
        case PrimitiveType::Quad:
            name = "Quad";
            break;
    }
    SceneObject* go = SceneObject::Create(name);
    Mesh* mesh = Mesh::Builtin(name);
    go->AddComponent<MeshFilter>()->set_sharedMesh(mesh);
    go->AddComponent<MeshRenderer>()->set_sharedMaterial(Material::Default());
    switch (type) {
        case PrimitiveType::Sphere:
            go->AddComponent<SphereCollider>();
            break;
        case PrimitiveType::Capsule:
        case PrimitiveType::Cylinder:
            // No dimensions are set here, so capsule and cylinder both rely on the size a fresh
            // CapsuleCollider has.
            go->AddComponent<CapsuleCollider>();
            break;
        case PrimitiveType::Cube:
            go->AddComponent<BoxCollider>();
            break;
        case PrimitiveType::Plane:
        case PrimitiveType::Quad:
            // Flat shapes collide with the very mesh that is drawn, so it has to be handed over;
            // the other colliders need no mesh.
            go->AddComponent<MeshCollider>()->set_sharedMesh(mesh);
            break;
    }
    return go;
}

}  // namespace engine
