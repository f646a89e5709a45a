#pragma once
// Starting tweens. Value tweens through a getter and a setter, and shortcut
// tweens of transforms (target set to the transform: destroying it kills them).
//
//   Tween::To([&] { return x; }, [&](float v) { x = v; }, 10.0f, 2.0f);
//   tween::LocalRotate(t, {720, 0, 0}, 3.0f, RotateMode::LocalAxisAdd);  // two turns
//   tween::PunchScale(t, {0.2f, 0.2f, 0.2f}, 1.0f).SetLoops(-1);
#include <functional>

#include "Engine/Math/Color.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Tween/TweenEngine.h"
#include "Engine/Tween/Tweener.h"

namespace engine {

class Transform;
class RectTransform;

// Starts value and transform tweens.
class Tween {
public:
    static Tweener& To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                       float duration);
    static Tweener& To(std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                       const Vector2& endValue, float duration);
    static Tweener& To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                       const Vector3& endValue, float duration);
    static Tweener& To(std::function<Color()> getter, std::function<void(Color)> setter,
                       const Color& endValue, float duration);
    // A tween that only waits: OnComplete after `duration`.
    static Tweener& Delay(float duration);

    // Local rotation turned by `amount` degrees about the local axes (LocalAxisAdd).
    static Tweener& LocalRotateBy(Transform* t, const Vector3& amount, float duration);

    static int Kill(const Object* target, bool complete = false) {
        return TweenEngine::Kill(target, complete);
    }
};

// Shortcut tweens of transforms.
namespace tween {
// Local rotation towards `endValue` (Euler degrees). Fast: the shortest way to
// that orientation; FastBeyond360: the Euler angles themselves move (720 turns twice);
// LocalAxisAdd / WorldAxisAdd: `endValue` is an amount turned about the local /
// world axes from the start rotation.
Tweener& LocalRotate(Transform* t, const Vector3& endValue, float duration,
                     RotateMode mode = RotateMode::Fast);
Tweener& Rotate(Transform* t, const Vector3& endValue, float duration, RotateMode mode = RotateMode::Fast);
Tweener& Scale(Transform* t, const Vector3& endValue, float duration);
Tweener& Scale(Transform* t, float endValue, float duration);
// Shakes the local scale by `punch` and back: `vibrato` oscillations over the
// duration, `elasticity` (0..1) how far it swings back past the start. Ends
// exactly at the start scale.
Tweener& PunchScale(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f);
Tweener& PunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                       float elasticity = 1.0f);
Tweener& Move(Transform* t, const Vector3& endValue, float duration);
Tweener& LocalMove(Transform* t, const Vector3& endValue, float duration);
Tweener& AnchorPos(RectTransform* t, const Vector2& endValue, float duration);
}  // namespace tween

}  // namespace engine
