/*
 * Moves the object a fraction of the remaining way to target each frame, so it slows as it nears.
 */
#include "TessorCodeTool/Behaviours/Units/OULerp.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Math/Mathf.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

namespace Tessor {

void OULerp::Update() {
    Transform* t = target.TryGet();
    if (!t || !isActive) return;
    // With speed 2 and a frame of 0.02 s, k is 0.04, which covers 0.4 of a gap of 10. The clamp
    // stops a long frame from overshooting.
    float k = Mathf::Clamp(speed * Time::deltaTime(), 0.0f, 1.0f);
    transform()->set_position(Vector3::Lerp(transform()->position(), t->position(), k));
    if (isRotation) transform()->set_rotation(Quaternion::Lerp(transform()->rotation(), t->rotation(), k));
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::OULerp;
    engine::reflect::Class<OULerp>("Tessor.OULerp")
        .Constructible()
        .Field("target", &OULerp::target)
        .Field("speed", &OULerp::speed)
        .Field("isActive", &OULerp::isActive)
        .Field("isRotation", &OULerp::isRotation);
}
