/*
 * Builds colour tweens for a graphic; Fade is ColorTo with the present RGB and a new alpha.
 */
#include "Engine/UI/UITween.h"

namespace engine::tween {

Tweener& ColorTo(Graphic* g, const Color& endValue, float duration) {
    if (!g) throw NullReferenceException("tween of a null graphic");
    Ref<Graphic> ref(g);
    return Tween::To([ref] { return ref->color(); },
                     [ref](Color c) {
                         // The tween may outlive the graphic, so a lost reference skips the write.
                         if (Graphic* x = ref.TryGet()) x->set_color(c);
                     },
                     endValue, duration)
        .SetTarget(g);
}

Tweener& Fade(Graphic* g, float endAlpha, float duration) {
    Color c = g ? g->color() : Color::white;
    c.a = endAlpha;
    return ColorTo(g, c, duration);
}

}  // namespace engine::tween
