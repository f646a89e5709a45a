#include "Engine/Tween/Tweener.h"

#include <cmath>

#include "Engine/Core/CallOut.h"

namespace engine {

namespace {
// Depth of tween callbacks on the stack, over every tween: a chain of callbacks
// that call back into tweens (a restart from every update) is stopped.
CallOutDepth tweenCallbackDepth;

template <typename Fn, typename... Args>
void RunTweenCallback(std::string_view owner, const Fn& fn, Args... args) {
    if (!fn) return;
    CallOutScope pass(tweenCallbackDepth, "Tween callbacks");
    if (pass) CallOut::Run(owner, fn, args...);
}
}  // namespace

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

bool Tweener::Stopped() {
    if (!killed_ && TargetGone()) killed_ = true;
    return killed_;
}

bool Tweener::ApplyAt(float position) {
    float t = duration_ > 0 ? position / duration_ : 1.0f;
    if (t > 1) t = 1;
    bool backwards = loopType_ == LoopType::Yoyo && (completedLoops_ % 2) == 1;
    if (backwards) t = 1 - t;
    float p = easing::Evaluate(ease(), t);
    Apply(p);
    if (Stopped()) return false;
    RunTweenCallback("Tween.OnUpdate", onUpdate_);
    if (Stopped()) return false;
    RunTweenCallback("Tween.OnUpdateValue", onUpdateValue_, ReportValue(p));
    return !Stopped();
}

bool Tweener::Advance(float dt) {
    if (Stopped()) return false;  // dies silently with its target
    if (paused_ || advancing_) return true;
    // Callbacks may drop the engine's reference (TweenEngine::Clear).
    std::shared_ptr<Tweener> keep = weak_from_this().lock();
    struct Advancing {
        bool& flag;
        explicit Advancing(bool& f) : flag(f) { flag = true; }
        ~Advancing() { flag = false; }
    } advancing(advancing_);
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return true;
        dt = -delayLeft_;
        delayLeft_ = 0;
    }
    if (!begun_) {
        begun_ = true;
        Begin();
        RunTweenCallback("Tween.OnStart", onStart_);
        if (Stopped()) return false;
    }
    position_ += dt;
    // Whole loops finished in this step.
    while (duration_ <= 0 || position_ >= duration_) {
        if (!ApplyAt(duration_)) return false;
        ++completedLoops_;
        if (loops_ != -1 && completedLoops_ >= loops_) {
            Finish();
            return false;
        }
        position_ = duration_ > 0 ? position_ - duration_ : 0;
        if (loopType_ == LoopType::Incremental) Increment();
        if (duration_ <= 0) return true;  // endless zero-length tween: one loop per frame
    }
    return ApplyAt(position_);
}

void Tweener::Finish() {
    completed_ = true;
    killed_ = true;
    RunTweenCallback("Tween.OnComplete", onComplete_);
    // OnComplete destroyed the target or cleared the tweens: nothing more from this one.
    if (TargetGone() || dropped_) return;
    RunTweenCallback("Tween.OnKill", onKill_);
}

void Tweener::Restart() {
    if (Stopped()) return;
    std::shared_ptr<Tweener> keep = weak_from_this().lock();
    if (begun_) {
        completedLoops_ = 0;
        position_ = 0;
        if (!ApplyAt(0)) return;
    }
    delayLeft_ = delay_;
    paused_ = false;
}

void Tweener::Complete() {
    // Completing from a callback of the completion itself changes nothing.
    if (Stopped() || completing_) return;
    std::shared_ptr<Tweener> keep = weak_from_this().lock();
    completing_ = true;
    if (!begun_) {
        begun_ = true;
        Begin();
    }
    if (loops_ > 0) {
        // The end of the last loop: yoyo with an even count ends at the start.
        completedLoops_ = loops_ - 1;
    }
    if (!ApplyAt(duration_)) return;
    completedLoops_ = loops_ > 0 ? loops_ : completedLoops_ + 1;
    Finish();
}

void Tweener::Kill(bool complete) {
    if (Stopped()) return;
    if (complete) {
        Complete();
        return;
    }
    std::shared_ptr<Tweener> keep = weak_from_this().lock();
    killed_ = true;
    RunTweenCallback("Tween.OnKill", onKill_);
}

}  // namespace engine
