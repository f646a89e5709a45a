#pragma once
// Clipping: children are drawn (and hit) only inside this object's rectangle.
// Mask uses the object's graphic as the stencil (showMaskGraphic draws it too);
// RectMask2D clips to the rectangle without a graphic.
#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Vector4.h"

namespace engine {

class Camera;

// Clips its children to its graphic.
class Mask : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    bool showMaskGraphic = true;
};

// Clips its children to its rectangle.
class RectMask2D : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    Vector4 padding;  // left, bottom, right, top
};

}  // namespace engine
