#pragma once
// Keeps `constraint` glued to `source` (world offset and rotation measured
// before the first frame) without parenting; single axes can be left free.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Transform.h"

namespace Tessor {

// Keeps one object glued to another without parenting.
class BondConstraintParent : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::Transform> constraint;
    engine::Ref<engine::Transform> source;
    bool isOffsetPosition = true;
    bool isOffsetRotation = true;
    engine::Vector3 offset;
    engine::Quaternion offsetQuater = engine::Quaternion::identity;
    bool isIgnoreX = false;
    bool isIgnoreY = false;
    bool isIgnoreZ = false;

    void Start() override;
    void Update() override;
    void CalOffset();
    void ConstraintPos();
    void MoveSus();
};

}  // namespace Tessor
