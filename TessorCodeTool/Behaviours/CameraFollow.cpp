/*
 * Eases a camera after a target while holding a fixed offset between them. Awake and SetTarget go
 * through CalOffset to measure offsetStation, and Update then uses it to work out which point the
 * camera is following now and moves that point toward the target.
 */
#include "TessorCodeTool/Behaviours/CameraFollow.h"

#include "Engine/Core/Time.h"
#include "Engine/Math/Mathf.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Utility/FiniteCheck.h"

using namespace engine;

namespace Tessor {

void CameraFollow::Awake() {
    if (isStartOffset) CalOffset();
}

void CameraFollow::SetTarget(Transform* p) {
    player = p;
    CalOffset();
}

// With isStartOffset off, offsetStation stays as set, even after SetTarget. A camera at (0, 5,
// -10) and a target at (0, 1, 0) give (0, 4, -10).
void CameraFollow::CalOffset() {
    Transform* target = player.TryGet();
    if (!isStartOffset || !target) return;
    const Vector3 offset = transform()->position() - target->position();
    if (AllFinite(offset)) offsetStation = offset;
}

void CameraFollow::Update() {
    Transform* target = player.TryGet();
    if (!target) return;
    // At speedRate 1 a 0.02 s frame closes 2% of the gap; the clamp keeps a long frame from
    // overshooting the target.
    float k = Mathf::Clamp(speedRate * Time::deltaTime(), 0.0f, 1.0f);
    Vector3 followed = transform()->position() - offsetStation;
    Vector3 goal = target->position();
    // A target (or offset) that is not a finite place is skipped for the frame:
    // one NaN would otherwise stay in the camera's position for good.
    if (!AllFinite(goal, followed, k)) return;
    if (Vector3::Distance(followed, goal) < ignoreDistance) return;
    transform()->set_position(followed + (goal - followed) * k + offsetStation);
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    using Tessor::CameraFollow;
    Class<CameraFollow>("Tessor.CameraFollow")
        .Constructible()
        .Field("player", &CameraFollow::player)
        .Field("offsetStation", &CameraFollow::offsetStation)
        .Field("speedRate", &CameraFollow::speedRate)
        .Field("isStartOffset", &CameraFollow::isStartOffset)
        .Field("ignoreDistance", &CameraFollow::ignoreDistance)
        .Method("SetTarget", &CameraFollow::SetTarget)
        .Method("CalOffset", &CameraFollow::CalOffset);
}
