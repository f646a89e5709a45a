#include "TessorCode/Core/Markers.h"

#include "Engine/Reflect/Register.h"

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::MonoAutoQuote>("Tessor.MonoAutoQuote").Constructible();
}
