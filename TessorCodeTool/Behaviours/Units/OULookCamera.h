#pragma once
// Turns the object to look at a camera (the main one unless set) every physics step.
#include "Engine/Core/Behaviour.h"
#include "Engine/Render/Camera.h"

namespace Tessor {

// Keeps its object facing a camera (a billboard).
class OULookCamera : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::Camera> lookCamera;

    void OnEnable() override;
    void FixedUpdate() override;
};

}  // namespace Tessor
