/*
 * Makes EffectMa constructible through reflection under its registered name.
 */
#include "TessorCode/Effect/EffectMa.h"

#include "Engine/Reflect/Register.h"

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::EffectMa>("Tessor.EffectMa").Constructible();
}
