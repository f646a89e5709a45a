#pragma once
// Marks the root of an object made of several parts, so that a blast hurts it
// once; `delivery` is the part the blast reached first.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Transform.h"

namespace Tessor {

class PackTransform : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::Transform> delivery;
};

}  // namespace Tessor
