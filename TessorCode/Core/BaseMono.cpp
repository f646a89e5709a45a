/*
 * Unregisters the component's events on destruction; an override of OnDestroy must call this one.
 */
#include "TessorCode/Core/BaseMono.h"

#include "Engine/Reflect/Register.h"

namespace Tessor {

void BaseMono::OnDestroy() { eventc.UnRegisterEvent(); }

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::BaseMono>("Tessor.BaseMono").Constructible();
}
