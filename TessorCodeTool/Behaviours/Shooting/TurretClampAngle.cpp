/*
 * Aims a head at a target by solving yaw and pitch separately and joining them into one local
 * rotation. Both passes work in goal's local frame: each flattens the direction to the target,
 * steps toward it by at most speed times the frame time, and clamps the resulting angle. yRot and
 * xRot carry the last results, which are the start of the next step and the fallback when no
 * direction can be found.
 */
#include "TessorCodeTool/Behaviours/Shooting/TurretClampAngle.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/GM/VxGUITools.h"

using namespace engine;

namespace Tessor {

namespace {
bool FiniteInTurretClampAngle(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
}  // namespace

void TurretClampAngle::Update() {
    Transform* t = target.TryGet();
    Transform* h = head.TryGet();
    if (!t || !h || goal.IsNull()) {
        if (!warned_)
            Log::Warning("TurretClampAngle on '" + gameObject()->name() + "': goal, target or head missing");
        warned_ = true;
        return;
    }
    const Vector3 p = t->position();
    yRot = UpdateRotationY(p);
    xRot = UpdateRotationX(p);
    // The order of the factors matters: swapping them gives another pose once both angles are
    // non-zero.
    h->set_localRotation(xRot * yRot);
}

Quaternion TurretClampAngle::UpdateRotationY(const Vector3& point) {
    Transform* g = goal.TryGet();
    if (!g) return yRot;
    const Vector3 v = g->InverseTransformPoint(point);
    const Vector3 l = g->localPosition();
    // The target's height v.y is left out, so this pass follows only its sideways and forward
    // position.
    const Vector3 look(v.x - l.x, -l.y, v.z - l.z);
    // A zero vector has no direction to look along, so the last yaw is kept.
    if (look.sqrMagnitude() < 1e-12f) return yRot;
    const Quaternion to = Quaternion::LookRotation(look, transform()->up());
    const Quaternion r = Quaternion::RotateTowards(yRot, to, speed * Time::deltaTime());
    const float a = Quaternion::Angle(r, g->localRotation());
    VxGUITools::ShowUI("angle ", a);
    const Vector3 d = g->InverseTransformDirection(r * g->forward());
    // The angle a has no sign, so d.x picks the side. leftAngle is meant to be negative: with -45,
    // a = 60 gives -45 and a = 30 gives -30; on the right, 45 caps 60 to 45.
    const float turn = d.x < 0 ? std::max(leftAngle, -a) : std::min(rightAngle, a);
    Quaternion out = Quaternion::AngleAxis(turn, Vector3::up);
    // A NaN stored in yRot would feed every later step, so a bad result is dropped here.
    return FiniteInTurretClampAngle(out) ? out : yRot;
}

Quaternion TurretClampAngle::UpdateRotationX(const Vector3& point) {
    Transform* g = goal.TryGet();
    if (!g) return xRot;
    const Vector3 v = g->InverseTransformPoint(point);
    const Vector3 l = g->localPosition();
    // The counterpart of the yaw pass: the target's sideways offset v.x is left out and its height
    // kept.
    const Vector3 look(-l.x, v.y - l.y, v.z - l.z);
    if (look.sqrMagnitude() < 1e-12f) return xRot;
    const Quaternion to = Quaternion::LookRotation(look, transform()->up());
    const Quaternion r = Quaternion::RotateTowards(xRot, to, speed * Time::deltaTime());
    const float a = Quaternion::Angle(r, g->localRotation());
    const Vector3 d = g->InverseTransformDirection(r * g->forward());
    // The signs run opposite to the yaw pass: negative d.y gives a positive turn capped by
    // upAngle, otherwise the turn is negative and bottomAngle, itself negative, is its floor. With
    // a = 50, an upAngle of 30 gives 30 and a bottomAngle of -10 gives -10.
    const float turn = d.y < 0 ? std::min(upAngle, a) : std::max(bottomAngle, -a);
    Quaternion out = Quaternion::AngleAxis(turn, Vector3::right);
    return FiniteInTurretClampAngle(out) ? out : xRot;
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::TurretClampAngle;
    engine::reflect::Class<TurretClampAngle>("Tessor.TurretClampAngle")
        .Constructible()
        .Field("goal", &TurretClampAngle::goal)
        .Field("target", &TurretClampAngle::target)
        .Field("head", &TurretClampAngle::head)
        .Field("leftAngle", &TurretClampAngle::leftAngle)
        .Field("rightAngle", &TurretClampAngle::rightAngle)
        .Field("bottomAngle", &TurretClampAngle::bottomAngle)
        .Field("upAngle", &TurretClampAngle::upAngle)
        .Field("speed", &TurretClampAngle::speed);
}
