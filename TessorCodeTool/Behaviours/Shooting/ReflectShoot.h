#pragma once
// A laser from the object along its forward direction that bounces off
// colliders tagged "Mirror", drawn by a line renderer.
#include "Engine/Core/Behaviour.h"
#include "Engine/Render/LineRenderer.h"
#include "TessorCode/Utility/WarnOnce.h"

namespace Tessor {

// A laser that bounces off mirror-tagged colliders, drawn with a line renderer.
class ReflectShoot : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::LineRenderer> lineRenderer;
    int reflectionCount = 3;
    float maxLen = 100.0f;

    void Update() override;

private:
    WarnOnce warnNoLine_;
};

}  // namespace Tessor
