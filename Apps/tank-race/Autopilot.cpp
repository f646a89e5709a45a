#include "Apps/tank-race/Autopilot.h"

#include <cmath>

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/Input/ScriptedInput.h"
#include "Engine/Spline/SplinePath.h"
#include "Game/TankWheel.h"
#include "Game/Terminus.h"

using namespace engine;

Autopilot::Autopilot(float windowDegrees) : input_(ScriptedInput::Install()), window_(windowDegrees) {}

void Autopilot::AfterFrame() {
    if (cooldownFrames_ > 0) {
        --cooldownFrames_;
        return;
    }
    if (!looked_ || tank_.IsNull() || path_.IsNull()) {
        looked_ = true;
        tank_ = SceneObject::FindObjectOfType<TankWheel>();
        path_ = SceneObject::FindObjectOfType<SplinePath>();
        finish_ = SceneObject::FindObjectOfType<Terminus>();
    }
    TankWheel* tank = tank_.TryGet();
    SplinePath* path = path_.TryGet();
    if (!tank || !path || tank->isDead || !tank->isOperation || !tank->isFire || tank->tankUp.IsNull())
        return;
    // Across the line: the pilot's job is done.
    if (Terminus* finish = finish_.TryGet(); finish && finish->isScuess) return;
    Vector3 p = tank->transform()->position();
    int seg = path->SegmentAt(path->Project(p));
    int next = path->NextSegment(seg);
    // The next stretch of path; on the last one, the path's end.
    Vector3 target = next >= 0 ? path->SegmentStart(next) : path->Evaluate(1.0);
    Vector3 d = Quaternion::Inverse(tank->tankUp->rotation()) * (target - p);
    float a = std::atan2(d.x, d.z) * 57.29578f;
    if (180.0f - std::fabs(a) > window_) return;
    input_->Tap(Vector2(Screen::width() * 0.5f, Screen::height() * 0.5f));
    ++taps_;
    cooldownFrames_ = 2;  // the tap's down and up frames
}
