#pragma once
// Places an effect every frame by its play type: left where it is (Normal,
// Bind), following a bone with an offset (BindPosition), or flying to a moving
// target (Track) or a fixed point (Motion) with curve-shaped progress and
// sideways and upward sway.
#include <functional>
#include <limits>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/AnimationCurve.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"
#include "TessorCode/Effect/EEffectPlayType.h"

namespace Tessor {

// Configuration record of an effect unit (no fields).
struct EffectUnitPOD {};

class MeshControl;

// Places an effect every frame by its play type (left, bound, tracking or flying).
class EffectUnitMB : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    static constexpr float kTiny = std::numeric_limits<float>::denorm_min();

    EffectUnitPOD config;
    // At or below kTiny: unlimited.
    float lifeTime = kTiny;
    float curTime = kTiny;
    engine::Ref<engine::Transform> start;
    engine::Ref<engine::Transform> end;
    engine::Vector3 endPos;
    engine::Ref<engine::Transform> bindBone;
    engine::Vector3 offset;
    engine::Quaternion rotation = engine::Quaternion::identity;
    engine::Quaternion casterRotation = engine::Quaternion::identity;
    float duration = 0.0f;
    // Run every frame once a flight has arrived, a copy through CallOut.
    std::function<void()> action;
    EEffectPlayType playType = EEffectPlayType::Normal;
    engine::Vector3 trackStartPos;
    engine::AnimationCurve curveSpeed;
    float motionOffsetX = 0.0f;
    float motionOffsetY = 0.0f;
    engine::AnimationCurve curveMotionOffsetX;
    engine::AnimationCurve curveMotionOffsetY;
    engine::Vector3 lastPosition;

    void Init(const std::string& name);
    void SetPosition(const engine::Vector3& pos);
    void BindBone(engine::Transform* t, float offer);
    void SetOffer(const engine::Vector3& offer);
    void LeaveBone();
    void SetLifeTime(float life) { lifeTime = life; }
    void SetBindPosition(engine::Transform* bone, const engine::Vector3& offer, const engine::Quaternion& rot,
                         const engine::Quaternion& casterRot);
    void SetMove(engine::Transform* target, const engine::Vector3& offer, float flightTime,
                 const engine::Quaternion& rot, const engine::AnimationCurve& curve,
                 std::function<void()> onArrive, engine::Transform* startPoint);
    void SetMove(const engine::Vector3& target, const engine::Vector3& offer, float flightTime,
                 const engine::Quaternion& rot, const engine::AnimationCurve& curve,
                 std::function<void()> onArrive, engine::Transform* startPoint);
    void SetMoveOffset(float x, float y, const engine::AnimationCurve& xCurve,
                       const engine::AnimationCurve& yCurve);
    // The framework's mesh control has no bones: nothing happens.
    void BindPosition(MeshControl* meshControl) { (void)meshControl; }

    void OnEnable() override;
    void Update() override { UpdateEffectSus(); }
    virtual void UpdateEffectSus();

private:
    // What both flights set: the placement fields, the clock and the play type.
    void BeginFlight(EEffectPlayType type, const engine::Vector3& offer, float flightTime,
                     const engine::Quaternion& rot, const engine::AnimationCurve& curve,
                     std::function<void()> onArrive, engine::Transform* startPoint);
    void CountLife();
    void Fly(const engine::Vector3& target, bool track);
    bool warnedNoKeys_ = false;
};

}  // namespace Tessor
