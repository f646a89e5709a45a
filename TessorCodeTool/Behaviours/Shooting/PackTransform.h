#pragma once
// Marks the root of an object made of several parts, so that a blast hurts it
// once; `delivery` is the part the blast reached first.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Transform.h"

namespace Tessor {

// Marks the root of a many-part object so a blast hurts it once.
class PackTransform : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::Transform> delivery;
};

}  // namespace Tessor
