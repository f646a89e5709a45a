/*
 * Widens the main camera's view on narrow screens. The result is computed from CameraAdjust, not
 * from the camera's present value, so repeated calls do not add up.
 */
#include "Game/CameraAdaptive.h"

#include <algorithm>

#include "Engine/Core/Log.h"
#include "Engine/Core/Screen.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Render/Camera.h"

using namespace engine;

void CameraAdaptive::Start() { MainCameraAdjust(); }

void CameraAdaptive::MainCameraAdjust() {
    Camera* cam = Camera::main();
    if (!cam) {
        Log::Error("CameraAdaptive: there is no main camera");
        return;
    }
    if (Screen::width() <= 0 || Screen::height() <= 0 || Height == 0) {
        Log::Error("CameraAdaptive: screen or reference size is zero");
        return;
    }
    // The cast avoids integer division, which would turn 720 / 1280 into 0.
    double reference = static_cast<double>(Width) / Height;
    double screen = static_cast<double>(Screen::width()) / Screen::height();
    // The reference 720 x 1280 is 0.5625; on a 720 x 1440 screen (0.5) a CameraAdjust of 5 becomes
    // 5.625. On wider screens max keeps 5.
    float v = std::max(CameraAdjust, static_cast<float>(reference / screen * CameraAdjust));
    if (cam->orthographic)
        cam->orthographicSize = v;
    else
        cam->fieldOfView = v;
}

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<CameraAdaptive>("CameraAdaptive")
        .Constructible()
        .Field("Width", &CameraAdaptive::Width)
        .Field("Height", &CameraAdaptive::Height)
        .Field("CameraAdjust", &CameraAdaptive::CameraAdjust)
        .Method("MainCameraAdjust", &CameraAdaptive::MainCameraAdjust);
}
