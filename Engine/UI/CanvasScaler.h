#pragma once
// Scales a root canvas to the screen: with ScaleWithScreenSize the canvas keeps
// the reference resolution's size (720 x 1280 by default), matching the width
// (matchWidthOrHeight 0), the height (1) or a logarithmic blend between them.
#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Vector2.h"

namespace engine {

// Scales a root canvas to the screen.
class CanvasScaler : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{720.0f, 1280.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;
    // ConstantPixelSize.
    float scaleFactor = 1.0f;
    float referencePixelsPerUnit = 100.0f;
    // ConstantPhysicalSize: dots per inch the UI was designed for.
    float defaultSpriteDPI = 96.0f;

    // The scale factor for a screen of that size.
    float ComputeScale(float screenWidth, float screenHeight) const;
    // Writes the scale to the canvas on this object.
    void Handle();
};

}  // namespace engine
