/*
 * Runs the timing of a single tween: Advance spends the delay, calls Begin once, then turns
 * elapsed time into whole loops and a position within the current one. ApplyAt eases that position
 * and passes it to the subclass's Apply, followed by the update callbacks. Once killed_ is set the
 * tween stays dead, and Advance, Restart, Complete and Kill return at once.
 */
#include "Engine/Tween/Tweener.h"

#include <cmath>

namespace engine {

Tweener& Tweener::SetEase(Ease e) {
    ease_ = e;
    return *this;
}
Tweener& Tweener::SetLoops(int loops, LoopType type) {
    loops_ = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
    loopType_ = type;
    return *this;
}
Tweener& Tweener::SetDelay(float seconds) {
    delay_ = seconds < 0 ? 0 : seconds;
    // Once the tween has begun, a new delay is only kept for Restart.
    if (!begun_) delayLeft_ = delay_;
    return *this;
}
Tweener& Tweener::SetRelative(bool relative) {
    relative_ = relative;
    return *this;
}
Tweener& Tweener::SetUpdate(bool ignoreTimeScale) {
    ignoreTimeScale_ = ignoreTimeScale;
    return *this;
}
Tweener& Tweener::SetTarget(const Object* target) {
    target_ = target;
    hasTarget_ = target != nullptr;
    targetLife_ = target ? target->life() : nullptr;
    return *this;
}
Tweener& Tweener::OnUpdate(std::function<void()> fn) {
    onUpdate_ = std::move(fn);
    return *this;
}
Tweener& Tweener::OnUpdateValue(std::function<void(float)> fn) {
    onUpdateValue_ = std::move(fn);
    return *this;
}
Tweener& Tweener::OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}
Tweener& Tweener::OnKill(std::function<void()> fn) {
    onKill_ = std::move(fn);
    return *this;
}
Tweener& Tweener::OnStart(std::function<void()> fn) {
    onStart_ = std::move(fn);
    return *this;
}

void Tweener::ApplyAt(float position) {
    float t = duration_ > 0 ? position / duration_ : 1.0f;
    if (t > 1) t = 1;
    // Every second loop of a yoyo mirrors the time before easing, so the way back retraces the
    // same curve: 0.25 into a second loop of length 1 is eased at 0.75.
    bool backwards = loopType_ == LoopType::Yoyo && (completedLoops_ % 2) == 1;
    if (backwards) t = 1 - t;
    float p = easing::Evaluate(ease(), t);
    Apply(p);
    if (onUpdate_) onUpdate_();
    if (onUpdateValue_) onUpdateValue_(ReportValue(p));
}

bool Tweener::Advance(float dt) {
    if (killed_) return false;
    if (TargetGone()) {
        killed_ = true;  // dies silently with its target
        return false;
    }
    if (paused_) return true;
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return true;
        // The time beyond the delay goes into the tween: 0.1 left and a step of 0.25 start it at
        // 0.15.
        dt = -delayLeft_;
        delayLeft_ = 0;
    }
    if (!begun_) {
        begun_ = true;
        Begin();
        if (onStart_) onStart_();
        if (killed_) return false;
    }
    position_ += dt;
    // Whole loops finished in this step.
    while (duration_ <= 0 || position_ >= duration_) {
        ApplyAt(duration_);
        if (killed_) return false;
        ++completedLoops_;
        if (loops_ != -1 && completedLoops_ >= loops_) {
            Finish();
            return false;
        }
        position_ = duration_ > 0 ? position_ - duration_ : 0;
        if (loopType_ == LoopType::Incremental) Increment();
        if (duration_ <= 0) return true;  // endless zero-length tween: one loop per frame
    }
    ApplyAt(position_);
    return !killed_;
}

void Tweener::Finish() {
    // The flags are set before the callbacks, so a Kill or Complete called from OnComplete returns
    // early and OnKill runs once.
    completed_ = true;
    killed_ = true;
    if (onComplete_) onComplete_();
    if (onKill_) onKill_();
}

void Tweener::Restart() {
    if (killed_) return;
    if (begun_) {
        // Cleared before ApplyAt so that a yoyo restarts forwards. begun_ stays true: the start is
        // not read again, though the delay is waited out again.
        completedLoops_ = 0;
        position_ = 0;
        ApplyAt(0);
    }
    delayLeft_ = delay_;
    paused_ = false;
}

void Tweener::Complete() {
    if (killed_) return;
    if (!begun_) {
        begun_ = true;
        Begin();
    }
    if (loops_ > 0) {
        // The end of the last loop: yoyo with an even count ends at the start.
        completedLoops_ = loops_ - 1;
    }
    ApplyAt(duration_);
    completedLoops_ = loops_ > 0 ? loops_ : completedLoops_ + 1;
    Finish();
}

void Tweener::Kill(bool complete) {
    if (killed_) return;
    if (complete) {
        Complete();
        return;
    }
    killed_ = true;
    if (onKill_) onKill_();
}

}  // namespace engine
