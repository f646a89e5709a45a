#pragma once
// Keeps `constraint` at the offset from `source` it had when this woke.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Transform.h"

namespace Tessor {

// Keeps one object at its waking offset from another.
class OUConstraint : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::Transform> constraint;
    engine::Ref<engine::Transform> source;
    engine::Vector3 offsetPos;

    void Awake() override;
    void Update() override;
};

}  // namespace Tessor
