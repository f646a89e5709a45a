/*
 * Registers PackTransform and its delivery field, which BulletItem::Explode sets before it deals
 * damage.
 */
#include "TessorCodeTool/Behaviours/Shooting/PackTransform.h"

#include "Engine/Reflect/Register.h"

RTTR_REGISTRATION {
    engine::reflect::Class<Tessor::PackTransform>("Tessor.PackTransform")
        .Constructible()
        .Field("delivery", &Tessor::PackTransform::delivery);
}
