#pragma once
// Fits a camera to the screen's aspect once before the first frame: a screen
// taller than the reference (width x height) widens the field of view (or the
// orthographic size) so the reference width stays in view.
#include "Engine/Core/Behaviour.h"
#include "Engine/Render/Camera.h"

namespace Tessor {

// Fits a camera to the screen's aspect once, so the reference width stays in view.
class ResolutionAdaptive : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::Camera> camera;
    // The reference screen, pixels.
    float width = 720.0f;
    float height = 1280.0f;

    void Start() override { MainCameraAdjust2(); }

    // The fit before the first frame (`camera` must be set).
    void MainCameraAdjust2();
    // The fit for callers: `camera`, or the main camera. It widens the camera's
    // field of view (or orthographic size) as first found, so repeated calls
    // give the same result.
    void MainCameraAdjust();

    // The camera's field of view as found by the last fit.
    float foundFieldOfView() const { return fieldOfView_; }

private:
    bool ReferenceIsValid(const char* operation) const;
    float fieldOfView_ = 0.0f;
    engine::Ref<engine::Camera> baseCamera_;
    bool baseOrthographic_ = false;
    float baseValue_ = 0.0f;
};

}  // namespace Tessor
