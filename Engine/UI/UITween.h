#pragma once
// Tweens of UI widgets.
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Graphic.h"

namespace engine::tween {
Tweener& ColorTo(Graphic* g, const Color& endValue, float duration);
Tweener& Fade(Graphic* g, float endAlpha, float duration);
}  // namespace engine::tween
