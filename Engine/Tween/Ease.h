#pragma once
// Easing curves for tweens. The curves themselves come from tweeny; Evaluate
// maps a normalised time in [0, 1] to an eased progress (which may overshoot
// for back and elastic curves).
namespace engine {

enum class Ease {
    Unset,  // the tween uses Tweener::defaultEase
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

namespace easing {
using Fn = float (*)(float);
// The curve of `e` (Unset is treated as Linear).
Fn Function(Ease e);
inline float Evaluate(Ease e, float t) { return Function(e)(t); }
}  // namespace easing

}  // namespace engine
