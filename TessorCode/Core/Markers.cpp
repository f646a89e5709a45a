/*
 * Registers two types for reflection; the abstract IMa is registered without a constructor.
 */
#include "TessorCode/Core/Markers.h"

#include "Engine/Reflect/Register.h"
#include "TessorCode/Core/IMa.h"

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::MonoAutoQuote>("Tessor.MonoAutoQuote").Constructible().Attribute<Tessor::AAutoQuote>();
    Class<Tessor::IMa>("Tessor.IMa");
}
