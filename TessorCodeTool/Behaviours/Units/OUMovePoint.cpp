/*
 * Moves the object straight toward the current point in each physics step, snaps onto it when the
 * next step would pass it, and then advances index.
 */
#include "TessorCodeTool/Behaviours/Units/OUMovePoint.h"

#include <cmath>

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

namespace Tessor {

void OUMovePoint::FixedUpdate() {
    if (!isMoveSus || index < 0 || index >= static_cast<int>(pointList.size())) return;
    Transform* point = pointList[static_cast<size_t>(index)].TryGet();
    if (!point) return;
    Transform* self = transform();
    const Vector3 from = self->position(), to = point->position();
    const Vector3 dir = (to - from).normalized();
    // Ignoring y affects just this arrival test; the movement itself still follows the full 3D
    // direction.
    float d = isIgnoreYDistance ? std::hypot(to.x - from.x, to.z - from.z) : Vector3::Distance(from, to);
    float step = speed * Time::fixedDeltaTime();
    // At speed 3 and a 0.02 s step the object moves 0.06, so it snaps once less than that is left.
    if (step > d) {
        self->set_position(to);
        // Without isLoop, index stays at the list size, so a restart needs index set back as well
        // as isMoveSus.
        if (++index >= static_cast<int>(pointList.size())) {
            if (isLoop)
                index = 0;
            else
                isMoveSus = false;
        }
    } else {
        self->set_position(from + dir * step);
    }
    if (isFaceTarget) self->set_rotation(Quaternion::Lerp(self->rotation(), point->rotation(), 0.5f));
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::OUMovePoint;
    engine::reflect::Class<OUMovePoint>("Tessor.OUMovePoint")
        .Constructible()
        .Field("pointList", &OUMovePoint::pointList)
        .Field("index", &OUMovePoint::index)
        .Field("speed", &OUMovePoint::speed)
        .Field("reachDistance", &OUMovePoint::reachDistance)
        .Field("isLoop", &OUMovePoint::isLoop)
        .Field("isMoveSus", &OUMovePoint::isMoveSus)
        .Field("isFaceTarget", &OUMovePoint::isFaceTarget)
        .Field("isIgnoreYDistance", &OUMovePoint::isIgnoreYDistance);
}
