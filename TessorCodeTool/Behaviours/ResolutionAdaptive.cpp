/*
 * Widens a camera's view when the screen is narrower in proportion than the reference, and
 * otherwise leaves it as it is, apart from one screen size with a fixed field of view.
 * MainCameraAdjust2 scales whatever value the camera holds now, while MainCameraAdjust scales a
 * remembered starting value. Both divide by these sizes only after ReferenceIsValid has passed
 * them.
 */
#include "TessorCodeTool/Behaviours/ResolutionAdaptive.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Core/NumberText.h"
#include "Engine/Core/Screen.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Debug/VxDebug.h"
#include "TessorCode/Utility/FiniteCheck.h"

using namespace engine;

namespace Tessor {

bool ResolutionAdaptive::ReferenceIsValid(const char* operation) const {
    if (IsPositiveFinite(width) && IsPositiveFinite(height) && Screen::width() > 0 && Screen::height() > 0)
        return true;
    VxDebug::LogError(std::string("ResolutionAdaptive.") + operation + ": the reference " +
                      text::FormatSingle(width) + " x " + text::FormatSingle(height) + " or the screen " +
                      std::to_string(Screen::width()) + " x " + std::to_string(Screen::height()) +
                      " is not a size; the camera is left as it is");
    return false;
}

void ResolutionAdaptive::MainCameraAdjust2() {
    Camera* cam = camera.TryGet();
    if (!cam) {
        VxDebug::LogError("ResolutionAdaptive.MainCameraAdjust2: no camera is set; nothing is adjusted");
        return;
    }
    // Saved before any change, so foundFieldOfView gives the value from before this fit.
    fieldOfView_ = cam->fieldOfView;
    float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    // This exact size skips both the reference check and the scaling below.
    if (Screen::width() == 1800 && Screen::height() == 2400) {
        cam->fieldOfView = 97.0f;
        return;
    }
    if (!ReferenceIsValid("MainCameraAdjust2")) return;
    // With the 720 x 1280 reference, a 1080 x 2400 screen has 2.22 > 1.78, so c = (720 / 1080 *
    // 2400) / 1280 = 1.25. An orthographic size of 5 becomes 6.25, and a field of view of 60
    // becomes 60 * 0.9 * 1.25 = 67.5.
    float c = sh / sw > height / width ? (width / sw * sh) / height : 1.0f;
    if (cam->orthographic)
        cam->orthographicSize *= c;
    else
        cam->fieldOfView *= c > 1.0f ? 0.9f * c : c;
}

void ResolutionAdaptive::MainCameraAdjust() {
    Camera* cam = camera.TryGet();
    if (!cam) cam = Camera::main();
    if (!cam) {
        VxDebug::LogError(
            "ResolutionAdaptive.MainCameraAdjust: no camera is set and there is no main camera");
        return;
    }
    if (!ReferenceIsValid("MainCameraAdjust")) return;
    // The camera's own value (its field of view, or its orthographic size when
    // orthographic) as first found: each call widens that, so calls do not
    // compound, and an orthographic size never comes from a field of view.
    if (baseCamera_.TryGet() != cam || baseOrthographic_ != cam->orthographic) {
        // A change of camera or of projection takes a new base.
        baseCamera_ = cam;
        baseOrthographic_ = cam->orthographic;
        baseValue_ = cam->orthographic ? cam->orthographicSize : cam->fieldOfView;
    }
    fieldOfView_ = cam->fieldOfView;
    const float f = baseValue_;
    float r = (width / height) / (static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()));
    // r is below 1 on a relatively wider screen, and max then keeps the base value. At r = 1.25 a
    // base of 60 gives 75.
    float v = std::max(f, r * f);
    if (!AllFinite(v)) return;
    if (cam->orthographic)
        cam->orthographicSize = v;
    else
        cam->fieldOfView = v;
    VxDebug::Log(text::FormatSingle(r));
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    using Tessor::ResolutionAdaptive;
    Class<ResolutionAdaptive>("Tessor.ResolutionAdaptive")
        .Constructible()
        .Field("camera", &ResolutionAdaptive::camera)
        .Field("width", &ResolutionAdaptive::width)
        .Field("height", &ResolutionAdaptive::height)
        .Method("MainCameraAdjust2", &ResolutionAdaptive::MainCameraAdjust2)
        .Method("MainCameraAdjust", &ResolutionAdaptive::MainCameraAdjust);
}
