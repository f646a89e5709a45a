/*
 * Accumulates an angle and writes it as the object's whole world rotation. Both update methods
 * call Turn, but moveState lets one of them through, so the angle grows once per frame or once per
 * physics step.
 */
#include "TessorCodeTool/Behaviours/Units/OURotate.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

namespace Tessor {

void OURotate::Turn(float dt) {
    // At speed 4 a physics step of 0.02 s adds 0.08 degrees.
    angle += speed * dt;
    Vector3 e = type == RotationType::X   ? Vector3(angle, 0, 0)
                : type == RotationType::Y ? Vector3(0, angle, 0)
                                          : Vector3(0, 0, angle);
    // The rotation is set, not added to, so the object's starting orientation and its turn about
    // the other axes are replaced. After ResetAngle the spin resumes from zero.
    transform()->set_rotation(Quaternion::Euler(e));
}

void OURotate::Update() {
    if (moveState == UpdateRotate::UpdateMovement) Turn(Time::deltaTime());
}

void OURotate::FixedUpdate() {
    if (moveState == UpdateRotate::FixedMovement) Turn(Time::fixedDeltaTime());
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::OURotate;
    rttr::registration::enumeration<OURotate::UpdateRotate>("Tessor.OURotate.UpdateRotate")(
        rttr::value("FixedMovement", OURotate::UpdateRotate::FixedMovement),
        rttr::value("UpdateMovement", OURotate::UpdateRotate::UpdateMovement));
    rttr::registration::enumeration<OURotate::RotationType>("Tessor.OURotate.RotationType")(
        rttr::value("X", OURotate::RotationType::X), rttr::value("Y", OURotate::RotationType::Y),
        rttr::value("Z", OURotate::RotationType::Z));
    engine::reflect::Class<OURotate>("Tessor.OURotate")
        .Constructible()
        .Field("speed", &OURotate::speed)
        .Field("moveState", &OURotate::moveState)
        .Field("type", &OURotate::type)
        .Method("ResetAngle", &OURotate::ResetAngle);
}
