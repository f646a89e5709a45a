/*
 * Maps each easing enumerator to a plain function pointer that runs the matching tweeny curve from
 * 0 to 1. Function only selects the curve; the caller, such as Evaluate in the header, then calls
 * the pointer with a time. No state is kept, so a pointer can be stored and reused for the whole
 * length of a tween.
 */
#include "Engine/Tween/Ease.h"

#include <tweeny/easing.h>

namespace engine::easing {

namespace {
// Gives every tweeny easing the one signature Fn requires. Each instantiation is a separate
// function with its own address, which is what lets Function return it.
template <typename E>
float Run(float t) {
    // With start 0 and end 1 the result is the progress itself, so a caller can scale it to its
    // own range: progress 0.25 between 10 and 20 means 12.5. The time is passed on without
    // clamping.
    return E::run(t, 0.0f, 1.0f);
}
using te = tweeny::easing;
}  // namespace

Fn Function(Ease e) {
    switch (e) {
        // The tweener's default ease is not looked up here, so a caller that wants it must replace
        // Unset before calling.
        case Ease::Unset:
        case Ease::Linear:
            return &Run<te::linearEasing>;
        case Ease::InSine:
            return &Run<te::sinusoidalInEasing>;
        case Ease::OutSine:
            return &Run<te::sinusoidalOutEasing>;
        case Ease::InOutSine:
            return &Run<te::sinusoidalInOutEasing>;
        case Ease::InQuad:
            return &Run<te::quadraticInEasing>;
        case Ease::OutQuad:
            return &Run<te::quadraticOutEasing>;
        case Ease::InOutQuad:
            return &Run<te::quadraticInOutEasing>;
        case Ease::InCubic:
            return &Run<te::cubicInEasing>;
        case Ease::OutCubic:
            return &Run<te::cubicOutEasing>;
        case Ease::InOutCubic:
            return &Run<te::cubicInOutEasing>;
        case Ease::InQuart:
            return &Run<te::quarticInEasing>;
        case Ease::OutQuart:
            return &Run<te::quarticOutEasing>;
        case Ease::InOutQuart:
            return &Run<te::quarticInOutEasing>;
        case Ease::InQuint:
            return &Run<te::quinticInEasing>;
        case Ease::OutQuint:
            return &Run<te::quinticOutEasing>;
        case Ease::InOutQuint:
            return &Run<te::quinticInOutEasing>;
        case Ease::InExpo:
            return &Run<te::exponentialInEasing>;
        case Ease::OutExpo:
            return &Run<te::exponentialOutEasing>;
        case Ease::InOutExpo:
            return &Run<te::exponentialInOutEasing>;
        case Ease::InCirc:
            return &Run<te::circularInEasing>;
        case Ease::OutCirc:
            return &Run<te::circularOutEasing>;
        case Ease::InOutCirc:
            return &Run<te::circularInOutEasing>;
        case Ease::InElastic:
            return &Run<te::elasticInEasing>;
        case Ease::OutElastic:
            return &Run<te::elasticOutEasing>;
        case Ease::InOutElastic:
            return &Run<te::elasticInOutEasing>;
        case Ease::InBack:
            return &Run<te::backInEasing>;
        case Ease::OutBack:
            return &Run<te::backOutEasing>;
        case Ease::InOutBack:
            return &Run<te::backInOutEasing>;
        case Ease::InBounce:
            return &Run<te::bounceInEasing>;
        case Ease::OutBounce:
            return &Run<te::bounceOutEasing>;
        case Ease::InOutBounce:
            return &Run<te::bounceInOutEasing>;
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer, so the
    // returned pointer is never null. Leaving out a default label lets compilers warn when a new
    // enumerator has no case.
    return &Run<te::linearEasing>;
}

}  // namespace engine::easing
