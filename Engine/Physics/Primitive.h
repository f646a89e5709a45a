#pragma once
// Ready-made scene objects: a built-in mesh, a renderer with the default
// material and the matching collider.
#include <string>

#include "Engine/Core/SceneObject.h"

namespace engine {

enum class PrimitiveType {
    Sphere = 0,    // sphere collider, radius 0.5
    Capsule = 1,   // capsule collider, radius 0.5, height 2, along y
    Cylinder = 2,  // capsule collider of the same size (no cylinder shape)
    Cube = 3,      // box collider, size 1
    Plane = 4,     // static mesh collider, 10 x 10 in x-z
    Quad = 5,      // static mesh collider, 1 x 1 in x-y
};

// Named after the type ("Cube", "Sphere", ...), at the origin of the active scene.
SceneObject* CreatePrimitive(PrimitiveType type);

}  // namespace engine
