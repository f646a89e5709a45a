/*
 * Re-aims the object in each physics step while isLook is set; without a live lookAt it keeps its
 * last rotation.
 */
#include "TessorCodeTool/Behaviours/Units/OULook.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Register.h"

namespace Tessor {

void OULook::FixedUpdate() {
    if (!isLook) return;
    if (engine::Transform* t = lookAt.TryGet()) transform()->LookAt(t);
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::OULook;
    engine::reflect::Class<OULook>("Tessor.OULook")
        .Constructible()
        .Field("lookAt", &OULook::lookAt)
        .Field("isLook", &OULook::isLook);
}
