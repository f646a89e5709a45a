/*
 * Derives a scale factor from the screen's size or dpi and writes it to the root canvas on the
 * same object.
 */
#include "Engine/UI/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/UI/Canvas.h"

namespace engine {

float CanvasScaler::ComputeScale(float w, float h) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            return scaleFactor;
        case ScaleMode::ConstantPhysicalSize:
            return Screen::dpi() / (defaultSpriteDPI > 0 ? defaultSpriteDPI : 96.0f);
        case ScaleMode::ScaleWithScreenSize:
            break;
    }
    // A size of zero or less would break the divisions or the logarithms below, so such input
    // gives scale 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1.0f;
    float sx = w / referenceResolution.x, sy = h / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float logW = std::log2(sx), logH = std::log2(sy);
    // Blending in log space lets opposite ratios cancel: sx 2 and sy 0.5 with m 0.5 give logs 1
    // and -1, midpoint 0 and scale 1, where a plain average would give 1.25.
    return std::pow(2.0f, logW + (logH - logW) * m);
}

void CanvasScaler::Handle() {
    Canvas* c = GetComponent<Canvas>();
    if (!c || !enabled() || !c->isRootCanvas() || c->renderMode == RenderMode::WorldSpace) return;
    c->set_scaleFactor(
        ComputeScale(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())));
    c->referencePixelsPerUnit = referencePixelsPerUnit;
}

}  // namespace engine
