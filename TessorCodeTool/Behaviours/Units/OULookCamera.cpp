/*
 * Picks a camera on enabling and aims the object at it in each physics step.
 */
#include "TessorCodeTool/Behaviours/Units/OULookCamera.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Reflect/Register.h"

namespace Tessor {

void OULookCamera::OnEnable() {
    // A camera set beforehand is kept; a lost one is replaced at the next enabling.
    if (lookCamera.IsNull()) lookCamera = engine::Camera::main();
}

void OULookCamera::FixedUpdate() {
    if (engine::Camera* c = lookCamera.TryGet()) transform()->LookAt(c->transform());
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::OULookCamera;
    engine::reflect::Class<OULookCamera>("Tessor.OULookCamera")
        .Constructible()
        .Field("lookCamera", &OULookCamera::lookCamera);
}
