/*
 * Registers the load modes with rttr during static initialisation, so that they can be looked up
 * by name.
 */
#include "TessorCode/Resources/ELoadType.h"

#include "Engine/Reflect/AutoRegistration.h"

RTTR_REGISTRATION {
    using Tessor::PD::ELoadType;
    rttr::registration::enumeration<ELoadType>("Tessor.PD.ELoadType")(
        rttr::value("AB", ELoadType::AB), rttr::value("Editor", ELoadType::Editor),
        rttr::value("Resource", ELoadType::Resource), rttr::value("TestAB", ELoadType::TestAB));
}
