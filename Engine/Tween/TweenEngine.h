#pragma once
// Owns and advances every tween, once per frame at the AfterUpdate stage of the
// frame loop (game time; unscaled time for tweens with SetUpdate(true)).
#include <memory>
#include <vector>

#include "Engine/Tween/Tweener.h"

namespace engine {

// Owns and advances every tween once per frame.
class TweenEngine {
public:
    // Takes ownership and returns the tween (registers the frame hook on first use).
    static Tweener& Add(std::shared_ptr<Tweener> t);
    // Advances every tween (the frame hook calls this). Each tween's callbacks
    // run through CallOut; a getter or setter that throws is logged and its
    // tween dropped. A pass started from a callback advances the other tweens;
    // past kMaxCallOutDepth nested passes it is refused with one error line.
    static void Update(float deltaTime, float unscaledDeltaTime);
    // Kills every tween of `target`; returns how many. OnKill runs (OnComplete too when `complete`).
    static int Kill(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    // Completes every tween of `target`.
    static int Complete(const Object* target);
    static int Pause(const Object* target);
    static int Play(const Object* target);
    // Running (not killed) tweens, in all or of one target.
    static int TotalActive();
    static int ActiveOf(const Object* target);
    static bool IsTweening(const Object* target) { return ActiveOf(target) > 0; }
    // Drops every tween without callbacks (tests). From a callback, the tweens
    // left in the running pass are skipped.
    static void Clear();
    static void EnsureHooked();
};

}  // namespace engine
