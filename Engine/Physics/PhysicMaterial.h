#pragma once
// Surface properties of a collider.
#include <string>

#include "Engine/Core/Object.h"
#include "Engine/Physics/PhysicsTypes.h"

namespace engine {

// Surface properties of a collider: friction and bounce.
class PhysicMaterial : public Object {
    RTTR_ENABLE(Object)
public:
    PhysicMaterial() : Object("PhysicMaterial") {}
    explicit PhysicMaterial(std::string name) : Object(std::move(name)) {}

    float bounciness = 0.0f;  // 0..1
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    // The combined value of two materials' values under the stronger of two modes.
    static float Combine(float a, float b, PhysicMaterialCombine ma, PhysicMaterialCombine mb);
};

}  // namespace engine
