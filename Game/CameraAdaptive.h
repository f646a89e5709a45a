#pragma once
// Fits the main camera to the screen's aspect once before the first frame:
// screens narrower than the reference widen the view in proportion.
#include "Engine/Core/Behaviour.h"

class CameraAdaptive : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // The reference screen.
    int Width = 720;
    int Height = 1280;
    // Orthographic size or field of view at the reference aspect.
    float CameraAdjust = 0.0f;

    void Start() override;
    void MainCameraAdjust();
};
