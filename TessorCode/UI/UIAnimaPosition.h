#pragma once
// Moves its object back and forth between `targetPoint` and `originPoint`, one
// leg every `time` seconds, turning within 10 units of each end.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/AnimationCurve.h"
#include "TessorCode/Utility/WarnOnce.h"

namespace Tessor {

// Moves its object back and forth between two points.
class UIAnimaPosition : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::Transform> targetPoint;
    engine::Ref<engine::Transform> originPoint;
    float time = 0.5f;
    engine::AnimationCurve curve;  // kept for designers; the motion is linear
    engine::Ref<engine::Transform> target;
    float speed = 10.0f;

    void Start() override;
    void Update() override;

private:
    void Aim(engine::Transform* t);
    WarnOnce warnTime_;
};

}  // namespace Tessor
