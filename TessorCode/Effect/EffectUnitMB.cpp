/*
 * Moves an effect each frame according to its play type. SetBindPosition and the two SetMove
 * overloads store the inputs and pick the type, and UpdateEffectSus then follows the bone, flies
 * through Fly or merely counts the effect's age. curTime serves as both age and flight clock.
 * Enabling the unit zeroes that clock and drops the target, so SetMove towards a moving target has
 * to come after enabling.
 */
#include "TessorCode/Effect/EffectUnitMB.h"

#include <algorithm>

#include "Engine/Core/CallOut.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"

namespace Tessor {

using engine::Vector3;

void EffectUnitMB::Init(const std::string& name) {
    (void)name;
    // Practically zero: kTiny is the smallest positive float.
    curTime = kTiny;
}

void EffectUnitMB::SetPosition(const Vector3& pos) {
    transform()->set_position(pos);
    trackStartPos = pos;
}

void EffectUnitMB::BindBone(engine::Transform* t, float offer) {
    transform()->SetParent(t, true);
    // Replaces whatever local position the parenting left, so an `offer` of 1.5 puts the effect
    // 1.5 up the bone's own y axis.
    transform()->set_localPosition(Vector3(0, offer, 0));
}

void EffectUnitMB::SetOffer(const Vector3& offer) { transform()->set_localPosition(offer); }

void EffectUnitMB::LeaveBone() { transform()->SetParent(nullptr, true); }

void EffectUnitMB::SetBindPosition(engine::Transform* bone, const Vector3& offer,
                                   const engine::Quaternion& rot, const engine::Quaternion& casterRot) {
    bindBone = bone;
    offset = offer;
    rotation = rot;
    casterRotation = casterRot;
    // The rotation is applied once, here; the frame update for this type refreshes only the
    // position. In the product `rotation` acts first, then the caster's.
    transform()->set_localRotation(casterRotation * rotation);
    playType = EEffectPlayType::BindPosition;
}

void EffectUnitMB::SetMove(engine::Transform* target, const Vector3& offer, float flightTime,
                           const engine::Quaternion& rot, const engine::AnimationCurve& curve,
                           std::function<void()> onArrive, engine::Transform* startPoint) {
    end = target;
    BeginFlight(EEffectPlayType::Track, offer, flightTime, rot, curve, std::move(onArrive), startPoint);
}

void EffectUnitMB::SetMove(const Vector3& target, const Vector3& offer, float flightTime,
                           const engine::Quaternion& rot, const engine::AnimationCurve& curve,
                           std::function<void()> onArrive, engine::Transform* startPoint) {
    endPos = target;
    BeginFlight(EEffectPlayType::Motion, offer, flightTime, rot, curve, std::move(onArrive), startPoint);
}

void EffectUnitMB::BeginFlight(EEffectPlayType type, const Vector3& offer, float flightTime,
                               const engine::Quaternion& rot, const engine::AnimationCurve& curve,
                               std::function<void()> onArrive, engine::Transform* startPoint) {
    duration = flightTime;
    start = startPoint;
    action = std::move(onArrive);
    offset = offer;
    casterRotation = rot;
    curveSpeed = curve;
    // Place the unit before starting a flight: this position is the origin when there is no start
    // point, and the first frame's facing is measured from it.
    trackStartPos = lastPosition = transform()->position();
    playType = type;
}

void EffectUnitMB::SetMoveOffset(float x, float y, const engine::AnimationCurve& xCurve,
                                 const engine::AnimationCurve& yCurve) {
    motionOffsetX = x;
    motionOffsetY = y;
    curveMotionOffsetX = xCurve;
    curveMotionOffsetY = yCurve;
}

void EffectUnitMB::OnEnable() {
    // A copy taken again from a pool starts afresh.
    end.Reset();
    curTime = 0.0f;
}

void EffectUnitMB::CountLife() {
    // Counting halts at the first value at or past the limit: with lifeTime 1 and frames of 0.4
    // the clock goes 0.4, 0.8, 1.2 and stays. Nothing here hides the effect.
    if (lifeTime > kTiny && curTime < lifeTime) curTime += engine::Time::deltaTime();
}

void EffectUnitMB::UpdateEffectSus() {
    switch (playType) {
        case EEffectPlayType::BindPosition:
            // The offset turns with the stored caster rotation, not with the bone, so a spinning
            // bone does not swing the effect around. Once the bone is gone the effect stays where
            // it was and goes on ageing.
            if (engine::Transform* bone = bindBone.TryGet())
                transform()->set_position(bone->position() + casterRotation * offset);
            CountLife();
            break;
        case EEffectPlayType::Track:
            // While there is no target the unit stays put, its clock stands still and the arrival
            // callback does not run.
            if (engine::Transform* target = end.TryGet()) Fly(target->position(), true);
            break;
        case EEffectPlayType::Motion:
            Fly(endPos, false);
            break;
        case EEffectPlayType::Normal:
        case EEffectPlayType::Bind:
            CountLife();
            break;
    }
}

namespace {
// Arrival callbacks on the stack, over every unit.
engine::CallOutDepth effectArrivalDepth;
}  // namespace

void EffectUnitMB::Fly(const Vector3& target, bool track) {
    // Share of the flight time used: 0.2 of 0.8 seconds gives 0.25. The floor keeps a zero
    // duration from dividing by zero.
    const float t = curTime / std::max(0.001f, duration);
    float progress = 0.0f;
    if (curveSpeed.length() == 0) {
        // A flight without a progress curve would never leave its start: fly straight instead.
        if (!warnedNoKeys_) {
            warnedNoKeys_ = true;
            engine::Log::Error("EffectUnitMB on '" + gameObject()->name() +
                               "': curveSpeed has no keys; flying at an even pace");
        }
        progress = t;
    } else {
        progress = curveSpeed.Evaluate(t);
    }
    // Clamped so that a curve going below 0 or above 1 cannot carry the effect beyond either end
    // of the path.
    const float k = std::clamp(progress, 0.0f, 1.0f);
    // A start point is read anew each frame, so the whole path shifts if it moves.
    const Vector3 from = start ? start->position() : trackStartPos;
    // Flights aim one unit above the target: (3, 0, 2) becomes (3, 1, 2).
    const Vector3 to = target + Vector3(0, 1, 0);
    // Tracking flights sample the sway curves by unclamped curve progress, the others by time. If
    // the speed curve gives 0.1 at half time, the sway is read at 0.1 and 0.5 respectively.
    const float s = track ? progress : t;
    Vector3 sway;
    // A zero amplitude turns its axis off, and that curve is not evaluated.
    if (motionOffsetX != 0.0f)
        sway = sway + Vector3::right * (curveMotionOffsetX.Evaluate(s) * motionOffsetX);
    if (motionOffsetY != 0.0f) sway = sway + Vector3::up * (curveMotionOffsetY.Evaluate(s) * motionOffsetY);
    // Sway is turned into the caster's frame before it is added. From the origin to (3, 1, 2) at k
    // 0.5, with an x sway of 1 and no caster rotation, the result is (2.5, 0.5, 1).
    const Vector3 now = from + (to - from) * k + casterRotation * sway;
    transform()->set_position(now);
    // The effect faces along its actual step, sway included; a frame without movement keeps the
    // previous rotation.
    if (now.x != lastPosition.x || now.y != lastPosition.y || now.z != lastPosition.z) {
        // A step of rounding noise (at the end of a flight) has no direction worth facing.
        const Vector3 step = now - lastPosition;
        if (step.magnitude() > 1e-4f)
            transform()->set_rotation(engine::Quaternion::LookRotation(step.normalized()));
        lastPosition = now;
    }
    // Tested after the move, so the effect is already at its last place when the callback runs.
    // With duration 0.8 and frames of 0.3 the clock reads 0, 0.3, 0.6, 0.9, and the fourth frame
    // arrives. The clock then stands still, so later frames come here again.
    if (curTime >= duration) {
        if (action) {
            // A copy: the callback may replace or clear `action`, or destroy this.
            // One that runs the unit again (there already) is stopped past the depth.
            engine::CallOutScope pass(effectArrivalDepth, "EffectUnitMB.action");
            // Keep this the last step: the callback may have destroyed the unit, so no member may
            // be read after it.
            if (pass) engine::CallOut::Run("EffectUnitMB.action", action);
        }
    } else {
        curTime += engine::Time::deltaTime();
    }
}

}  // namespace Tessor

// `action` is not registered, so a callback has to be set from code.
RTTR_REGISTRATION {
    using namespace engine::reflect;
    using Tessor::EEffectPlayType;
    using Tessor::EffectUnitMB;
    rttr::registration::enumeration<EEffectPlayType>("Tessor.EEffectPlayType")(
        rttr::value("Normal", EEffectPlayType::Normal), rttr::value("Bind", EEffectPlayType::Bind),
        rttr::value("BindPosition", EEffectPlayType::BindPosition),
        rttr::value("Track", EEffectPlayType::Track), rttr::value("Motion", EEffectPlayType::Motion));
    Class<Tessor::EffectUnitPOD>("Tessor.EffectUnitPOD").Constructible();
    Class<EffectUnitMB>("Tessor.EffectUnitMB")
        .Constructible()
        .Field("config", &EffectUnitMB::config)
        .Field("lifeTime", &EffectUnitMB::lifeTime)
        .Field("curTime", &EffectUnitMB::curTime)
        .Field("start", &EffectUnitMB::start)
        .Field("end", &EffectUnitMB::end)
        .Field("endPos", &EffectUnitMB::endPos)
        .Field("bindBone", &EffectUnitMB::bindBone)
        .Field("offset", &EffectUnitMB::offset)
        .Field("rotation", &EffectUnitMB::rotation)
        .Field("casterRotation", &EffectUnitMB::casterRotation)
        .Field("duration", &EffectUnitMB::duration)
        .Field("playType", &EffectUnitMB::playType)
        .Field("trackStartPos", &EffectUnitMB::trackStartPos)
        .Field("curveSpeed", &EffectUnitMB::curveSpeed)
        .Field("motionOffsetX", &EffectUnitMB::motionOffsetX)
        .Field("motionOffsetY", &EffectUnitMB::motionOffsetY)
        .Field("curveMotionOffsetX", &EffectUnitMB::curveMotionOffsetX)
        .Field("curveMotionOffsetY", &EffectUnitMB::curveMotionOffsetY)
        .Field("lastPosition", &EffectUnitMB::lastPosition);
}
