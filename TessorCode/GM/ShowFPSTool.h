#pragma once
// Measures the frame rate over real-time intervals, shows it, and sets the
// engine's target frame rate.
#include "Engine/Core/Behaviour.h"

namespace Tessor {

enum class FrameState { Lock = 0, None = 1 };

// Measures and shows the frame rate and sets the target frame rate.
class ShowFPSTool : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    float updateInterval = 0.5f;
    bool isFPSGUI = true;
    int frameRate = 60;
    FrameState state = FrameState::None;

    int frames = 0;
    float lastInterval = 0.0f;
    float fps = 0.0f;

    void Start() override;
    void Update() override;
    void OnGUI() override;
};

}  // namespace Tessor
