#pragma once
// One running tween. Tweens are owned by the TweenEngine; the builder calls
// (SetEase, SetLoops, OnComplete, ...) return the tween itself so they chain:
//
//   engine::Tween::To(getter, setter, 1.0f, 0.5f).SetEase(Ease::OutBack).OnComplete(fn);
//
// A reference to a Tweener stays valid while the tween is alive (not killed);
// keep a TweenHandle (Handle()) to refer to it later safely.
//
// Life: delay → playing (loops) → complete (OnComplete, then killed: OnKill).
// Start values are read when the delay is over, so a tween created behind
// another one starts from wherever the first left the value.
//
// Callbacks run through CallOut: a callback may replace or clear itself, kill,
// complete or restart its tween, destroy its target (the tween then stops
// calling back), or throw (logged, the tween goes on). Callbacks that call
// back into their own tween without end (a restart from every update) are
// stopped past kMaxCallOutDepth with one error line.
#include <functional>
#include <memory>

#include "Engine/Core/Object.h"
#include "Engine/Tween/Ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo, Incremental };
enum class RotateMode { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };

class Tweener;
using TweenHandle = std::weak_ptr<Tweener>;

// One running tween and its settings.
class Tweener : public std::enable_shared_from_this<Tweener> {
public:
    // Easing of tweens that set none (OutQuad unless changed).
    static inline Ease defaultEase = Ease::OutQuad;

    virtual ~Tweener() = default;

    // Builder calls.
    Tweener& SetEase(Ease e);
    // n loops in all (1: play once); -1 loops for ever.
    Tweener& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tweener& SetDelay(float seconds);
    // The end value is an offset from the start value.
    Tweener& SetRelative(bool relative = true);
    // Advance by unscaled time when true.
    Tweener& SetUpdate(bool ignoreTimeScale);
    // The object the tween belongs to: Kill(target) finds it, and the tween dies
    // silently (no callbacks) once the target is destroyed.
    Tweener& SetTarget(const Object* target);
    Tweener& OnUpdate(std::function<void()> fn);
    // Float tweens: called after each update with the current value (other
    // tweens pass their eased progress).
    Tweener& OnUpdateValue(std::function<void(float)> fn);
    Tweener& OnComplete(std::function<void()> fn);
    Tweener& OnKill(std::function<void()> fn);
    Tweener& OnStart(std::function<void()> fn);

    // Control.
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }
    // Back to the start values, delay and loops, and playing.
    void Restart();
    // Jumps to the end (the end of the current loop for endless tweens), calls
    // OnComplete and kills the tween.
    void Complete();
    // Stops the tween; OnKill is called (OnComplete too when `complete`).
    void Kill(bool complete = false);

    // State.
    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && !paused_; }
    bool IsComplete() const { return completed_; }
    float duration() const { return duration_; }
    float delay() const { return delay_; }
    int loops() const { return loops_; }
    int completedLoops() const { return completedLoops_; }
    // Time into the current loop (0 during the delay).
    float elapsed() const { return position_; }
    Ease ease() const { return ease_ == Ease::Unset ? defaultEase : ease_; }
    const Object* target() const { return target_; }
    // True when a target was set and has been destroyed.
    bool TargetGone() const { return hasTarget_ && (!targetLife_ || !targetLife_->object); }
    TweenHandle Handle() { return weak_from_this(); }

    // Advances by `dt` seconds (the engine calls it; the time kind is chosen
    // by SetUpdate). Returns false once the tween is dead.
    // A tween already advancing (a pass started from its own callback) is left alone.
    bool Advance(float dt);
    bool ignoreTimeScale() const { return ignoreTimeScale_; }

protected:
    explicit Tweener(float duration) : duration_(duration < 0 ? 0 : duration) {}
    // Reads the start value (and resolves relative ends).
    virtual void Begin() = 0;
    // Writes the value at eased progress `p` (0 = start, 1 = end).
    virtual void Apply(float p) = 0;
    // Moves start and end on by one loop's change (incremental loops).
    virtual void Increment() {}
    // Value reported to OnUpdateValue.
    virtual float ReportValue(float p) const { return p; }
    bool relative_ = false;

private:
    friend class TweenEngine;
    // Applies the value at `position` and calls the update callbacks; false
    // once the tween stopped (killed, or its target went) meanwhile.
    bool ApplyAt(float position);
    void Finish();
    // True when the tween is dead; a tween whose target went dies here, silently.
    bool Stopped();
    // Dies without callbacks (cleared, or its value could not be read or written).
    void Drop() { killed_ = dropped_ = true; }

    float duration_;
    float delay_ = 0;
    float delayLeft_ = 0;
    float position_ = 0;
    int loops_ = 1;
    int completedLoops_ = 0;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = Ease::Unset;
    bool ignoreTimeScale_ = false;
    bool paused_ = false;
    bool killed_ = false;
    bool completed_ = false;
    bool begun_ = false;
    bool advancing_ = false;
    bool completing_ = false;
    bool dropped_ = false;
    const Object* target_ = nullptr;
    std::shared_ptr<ObjectLife> targetLife_;
    bool hasTarget_ = false;
    std::function<void()> onUpdate_, onComplete_, onKill_, onStart_;
    std::function<void(float)> onUpdateValue_;
};

}  // namespace engine
