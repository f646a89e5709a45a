#include "TessorCodeTool/Behaviours/Shooting/TurretClampAngle.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/GM/VxGUITools.h"
#include "TessorCode/Utility/FiniteCheck.h"

using namespace engine;

namespace Tessor {

void TurretClampAngle::Update() {
    Transform* t = target.TryGet();
    Transform* h = head.TryGet();
    if (!t || !h || goal.IsNull()) {
        warnMissing_.Warning("TurretClampAngle on '" + gameObject()->name() +
                             "': goal, target or head missing");
        return;
    }
    const Vector3 p = t->position();
    yRot = UpdateRotationY(p);
    xRot = UpdateRotationX(p);
    h->set_localRotation(xRot * yRot);
}

Quaternion TurretClampAngle::UpdateRotationY(const Vector3& point) { return TurnToward(point, false); }

Quaternion TurretClampAngle::UpdateRotationX(const Vector3& point) { return TurnToward(point, true); }

Quaternion TurretClampAngle::TurnToward(const Vector3& point, bool pitch) {
    const Quaternion running = pitch ? xRot : yRot;
    Transform* g = goal.TryGet();
    if (!g) return running;
    // The target in the frame of reference, seen along one axis: the yaw looks
    // across the ground, the pitch straight ahead.
    const Vector3 v = g->InverseTransformPoint(point);
    const Vector3 l = g->localPosition();
    const Vector3 look = pitch ? Vector3(-l.x, v.y - l.y, v.z - l.z) : Vector3(v.x - l.x, -l.y, v.z - l.z);
    if (look.sqrMagnitude() < 1e-12f) return running;
    const Quaternion to = Quaternion::LookRotation(look, transform()->up());
    const Quaternion r = Quaternion::RotateTowards(running, to, speed * Time::deltaTime());
    const float a = Quaternion::Angle(r, g->localRotation());
    if (!pitch) VxGUITools::ShowUI("angle ", a);
    const Vector3 d = g->InverseTransformDirection(r * g->forward());
    float turn = 0.0f;
    if (pitch) {
        // The elevation, up positive: at most upAngle above the frame, at most
        // bottomAngle (a negative angle) below it. A positive turn about x tips
        // the forward axis down, so the turn is the elevation negated.
        const float elevation = d.y > 0 ? std::min(upAngle, a) : std::max(bottomAngle, -a);
        turn = -elevation;
    } else {
        turn = d.x < 0 ? std::max(leftAngle, -a) : std::min(rightAngle, a);
    }
    const Quaternion out = Quaternion::AngleAxis(turn, pitch ? Vector3::right : Vector3::up);
    return AllFinite(out) ? out : running;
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
