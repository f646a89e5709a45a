/*
 * Builds the tweens that move floats, vectors, colours and transforms, and hands each one to
 * TweenEngine::Add, which keeps and advances it. The tweeners here supply the start, the
 * interpolation and the loop shift; timing, easing and callbacks stay in the Tweener base. Begin
 * stores the start, and Apply works from that rather than from the last written value. The
 * transform shortcuts throw on a null transform, then set it as the target, so that the tween ends
 * when the transform is destroyed.
 */
#include "Engine/Tween/Tween.h"

#include <cmath>

#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Quaternion.h"

namespace engine {

namespace {

// p may lie outside 0..1 when an easing overshoots, and the result then passes the end: from 10 to
// 20 at p = 1.1 gives 21.
template <typename T>
T LerpUnclamped(const T& a, const T& b, float p) {
    return a + (b - a) * p;
}
template <>
Color LerpUnclamped(const Color& a, const Color& b, float p) {
    return Color(a.r + (b.r - a.r) * p, a.g + (b.g - a.g) * p, a.b + (b.b - a.b) * p, a.a + (b.a - a.a) * p);
}

// A value moved from its start (read through the getter) to an end.
template <typename T>
class ValueTweener final : public Tweener {
public:
    ValueTweener(std::function<T()> get, std::function<void(T)> set, T end, float duration)
        : Tweener(duration), get_(std::move(get)), set_(std::move(set)), end_(end), endSetting_(end) {}

protected:
    // Starting from 5 with a setting of 3, a relative tween ends at 8 and a plain one at 3.
    // relative_ is read here alone, so SetRelative has no effect on this tween once it has begun.
    void Begin() override {
        start_ = get_ ? get_() : T{};
        end_ = relative_ ? start_ + endSetting_ : endSetting_;
    }
    void Apply(float p) override {
        if (set_) set_(LerpUnclamped(start_, end_, p));
    }
    // Shifts the range by its own length: 0 to 10 becomes 10 to 20, then 20 to 30. The change must
    // be taken before start_ is overwritten.
    void Increment() override {
        T change = end_ - start_;
        start_ = end_;
        end_ = end_ + change;
    }
    float ReportValue(float p) const override {
        if constexpr (std::is_same_v<T, float>) {
            return LerpUnclamped(start_, end_, p);
        } else {
            return p;
        }
    }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
    T start_{};
    T end_;
    T endSetting_;
};

// Turns a transform by an amount about its local (or world) axes.
class AxisAddTweener final : public Tweener {
public:
    AxisAddTweener(Transform* t, Vector3 amount, float duration, bool local)
        : Tweener(duration), t_(t), amount_(amount), local_(local) {}

protected:
    void Begin() override { start_ = local_ ? t_->localRotation() : t_->rotation(); }
    // Scales the angles before building the quaternion, so amounts past a full turn survive: 720
    // at p = 0.25 is a turn of 180 degrees. Each step starts from start_, so rounding does not
    // build up from frame to frame.
    void Apply(float p) override {
        Transform* t = t_.TryGet();
        if (!t) return;
        Quaternion turn = Quaternion::Euler(amount_ * p);
        if (local_) {
            t->set_localRotation(start_ * turn);
        } else {
            t->set_rotation(turn * start_);
        }
    }
    // Works because Advance applies the end of a loop before it calls Increment, so the rotation
    // read here is the finished one.
    void Increment() override {
        Begin();  // the next loop turns on from where this one ended
    }

private:
    Ref<Transform> t_;
    Vector3 amount_;
    bool local_;
    Quaternion start_;
};

// Shortest-way rotation towards an orientation.
class FastRotateTweener final : public Tweener {
public:
    FastRotateTweener(Transform* t, Vector3 end, float duration, bool local)
        : Tweener(duration), t_(t), endEuler_(end), local_(local) {}

protected:
    // The end angles become a single orientation, so whole turns are lost: 450 degrees ends where
    // 90 does. A relative end adds the Euler angles component by component before that conversion.
    void Begin() override {
        start_ = local_ ? t_->localRotation() : t_->rotation();
        Vector3 e = relative_ ? (local_ ? t_->localEulerAngles() : t_->eulerAngles()) + endEuler_ : endEuler_;
        end_ = Quaternion::Euler(e);
    }
    void Apply(float p) override {
        Transform* t = t_.TryGet();
        if (!t) return;
        Quaternion q = Quaternion::SlerpUnclamped(start_, end_, p);
        if (local_) {
            t->set_localRotation(q);
        } else {
            t->set_rotation(q);
        }
    }

private:
    Ref<Transform> t_;
    Vector3 endEuler_;
    bool local_;
    Quaternion start_, end_;
};

// Shakes a vector value around its start and back to it.
class PunchTweener final : public Tweener {
public:
    // With vibrato 0 the phase would stay at 0 and nothing would move, hence the minimum of 1.
    // Elasticity is held to 0..1, so a swing back is at most as strong as an outward one at the
    // same decay.
    PunchTweener(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 punch,
                 float duration, int vibrato, float elasticity)
        : Tweener(duration),
          get_(std::move(get)),
          set_(std::move(set)),
          punch_(punch),
          vibrato_(vibrato < 1 ? 1 : vibrato),
          elasticity_(elasticity < 0 ? 0 : (elasticity > 1 ? 1 : elasticity)) {
        // Progress must run evenly for the swings to be evenly spaced; a curved default ease would
        // bunch them. A later SetEase call still replaces this.
        SetEase(Ease::Linear);
    }

protected:
    // The value at this moment becomes the resting point, so a punch that begins while another is
    // still shaking the same value settles wherever it found it.
    void Begin() override { start_ = get_(); }
    void Apply(float p) override {
        // A damped oscillation: `vibrato` swings over the tween, the first one
        // out by the full punch, later ones back past the start scaled by the
        // elasticity and the decay; exactly at the start at p = 1.
        if (p >= 1.0f) {
            // Past 1 the decay would turn negative and flip the swings, so an overshooting ease is
            // held at the start too.
            set_(start_);
            return;
        }
        float decay = 1.0f - p;
        // Each unit of vibrato is half a sine wave. With vibrato 10 and elasticity 0.5, p = 0.05
        // gives a sine of 1 and an amount of 0.95; p = 0.15 gives a sine of -1 and an amount of
        // -0.85 * 0.5 = -0.425.
        float phase = p * static_cast<float>(vibrato_) * 3.14159265f;
        float s = std::sin(phase);
        float amount = s >= 0 ? s * decay : s * decay * elasticity_;
        set_(start_ + punch_ * amount);
    }

private:
    std::function<Vector3()> get_;
    std::function<void(Vector3)> set_;
    Vector3 punch_;
    int vibrato_;
    float elasticity_;
    Vector3 start_;
};

Tweener& WithTarget(Tweener& t, const Object* target) { return t.SetTarget(target); }

}  // namespace

// Sets no target: the tween is not found by Kill(target) and does not end with the object its
// closures use, unless the caller adds SetTarget.
Tweener& Tween::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                   float duration) {
    return TweenEngine::Add(
        std::make_shared<ValueTweener<float>>(std::move(getter), std::move(setter), endValue, duration));
}
Tweener& Tween::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                   const Vector2& endValue, float duration) {
    return TweenEngine::Add(
        std::make_shared<ValueTweener<Vector2>>(std::move(getter), std::move(setter), endValue, duration));
}
Tweener& Tween::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                   const Vector3& endValue, float duration) {
    return TweenEngine::Add(
        std::make_shared<ValueTweener<Vector3>>(std::move(getter), std::move(setter), endValue, duration));
}
Tweener& Tween::To(std::function<Color()> getter, std::function<void(Color)> setter, const Color& endValue,
                   float duration) {
    return TweenEngine::Add(
        std::make_shared<ValueTweener<Color>>(std::move(getter), std::move(setter), endValue, duration));
}
// Runs an ordinary float tween whose setter does nothing, so loops and callbacks work as usual and
// OnUpdateValue gets the eased progress from 0 to 1.
Tweener& Tween::Delay(float duration) {
    return To([] { return 0.0f; }, [](float) {}, 1.0f, duration);
}

Tweener& Tween::LocalRotateBy(Transform* t, const Vector3& amount, float duration) {
    return tween::LocalRotate(t, amount, duration, RotateMode::LocalAxisAdd);
}

namespace tween {

namespace {
// The two add modes fix the space themselves, so `local` matters only for Fast and FastBeyond360:
// Rotate with LocalAxisAdd still turns the local rotation.
Tweener& RotateImpl(Transform* t, const Vector3& endValue, float duration, RotateMode mode, bool local) {
    if (!t) throw NullReferenceException("tween of a null transform");
    Ref<Transform> ref(t);
    switch (mode) {
        case RotateMode::LocalAxisAdd:
            return WithTarget(TweenEngine::Add(std::make_shared<AxisAddTweener>(t, endValue, duration, true)),
                              t);
        case RotateMode::WorldAxisAdd:
            return WithTarget(
                TweenEngine::Add(std::make_shared<AxisAddTweener>(t, endValue, duration, false)), t);
        case RotateMode::FastBeyond360:
            // Interpolates the angles as plain numbers, so 0 to 720 really passes through 360
            // instead of collapsing to one orientation.
            return WithTarget(
                Tween::To([ref, local] { return local ? ref->localEulerAngles() : ref->eulerAngles(); },
                          [ref, local](Vector3 v) {
                              if (Transform* x = ref.TryGet()) {
                                  if (local) {
                                      x->set_localEulerAngles(v);
                                  } else {
                                      x->set_eulerAngles(v);
                                  }
                              }
                          },
                          endValue, duration),
                t);
        case RotateMode::Fast:
            break;
    }
    return WithTarget(TweenEngine::Add(std::make_shared<FastRotateTweener>(t, endValue, duration, local)), t);
}

// The accessors take the transform as an argument, so the callers' lambdas capture nothing and the
// Ref lookup is written once, here.
Tweener& Vec3Tween(Transform* t, std::function<Vector3(Transform*)> get,
                   std::function<void(Transform*, Vector3)> set, const Vector3& end, float duration) {
    if (!t) throw NullReferenceException("tween of a null transform");
    Ref<Transform> ref(t);
    return WithTarget(Tween::To([ref, get] { return get(ref.get()); },
                                [ref, set](Vector3 v) {
                                    if (Transform* x = ref.TryGet()) set(x, v);
                                },
                                end, duration),
                      t);
}
}  // namespace

Tweener& LocalRotate(Transform* t, const Vector3& endValue, float duration, RotateMode mode) {
    return RotateImpl(t, endValue, duration, mode, true);
}
Tweener& Rotate(Transform* t, const Vector3& endValue, float duration, RotateMode mode) {
    return RotateImpl(t, endValue, duration, mode, false);
}
Tweener& Scale(Transform* t, const Vector3& endValue, float duration) {
    return Vec3Tween(
        t, [](Transform* x) { return x->localScale(); },
        [](Transform* x, Vector3 v) { x->set_localScale(v); }, endValue, duration);
}
Tweener& Scale(Transform* t, float endValue, float duration) {
    return Scale(t, Vector3(endValue, endValue, endValue), duration);
}
Tweener& Move(Transform* t, const Vector3& endValue, float duration) {
    return Vec3Tween(
        t, [](Transform* x) { return x->position(); }, [](Transform* x, Vector3 v) { x->set_position(v); },
        endValue, duration);
}
Tweener& LocalMove(Transform* t, const Vector3& endValue, float duration) {
    return Vec3Tween(
        t, [](Transform* x) { return x->localPosition(); },
        [](Transform* x, Vector3 v) { x->set_localPosition(v); }, endValue, duration);
}

namespace {
// Both closures test the same `scale` flag, so the property read as the start is also the one
// written.
Tweener& Punch(Transform* t, bool scale, const Vector3& punch, float duration, int vibrato,
               float elasticity) {
    if (!t) throw NullReferenceException("tween of a null transform");
    Ref<Transform> ref(t);
    auto get = [ref, scale] { return scale ? ref->localScale() : ref->localPosition(); };
    auto set = [ref, scale](Vector3 v) {
        if (Transform* x = ref.TryGet()) {
            if (scale) {
                x->set_localScale(v);
            } else {
                x->set_localPosition(v);
            }
        }
    };
    return WithTarget(
        TweenEngine::Add(std::make_shared<PunchTweener>(get, set, punch, duration, vibrato, elasticity)), t);
}
}  // namespace

Tweener& PunchScale(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return Punch(t, true, punch, duration, vibrato, elasticity);
}
Tweener& PunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return Punch(t, false, punch, duration, vibrato, elasticity);
}

Tweener& AnchorPos(RectTransform* t, const Vector2& endValue, float duration) {
    if (!t) throw NullReferenceException("tween of a null transform");
    Ref<RectTransform> ref(t);
    return WithTarget(Tween::To([ref] { return ref->anchoredPosition(); },
                                [ref](Vector2 v) {
                                    if (RectTransform* x = ref.TryGet()) x->set_anchoredPosition(v);
                                },
                                endValue, duration),
                      t);
}

}  // namespace tween
}  // namespace engine
