// Reflection of the record helpers.
#include "Engine/Reflect/Register.h"
#include "TessorCode/Data/BaseDataMB.h"
#include "TessorCode/Data/BaseDataPOD.h"
#include "TessorCode/Data/TypeConvert.h"

// Registers the two record types and the converter with RTTR under dotted names, each
// default-constructible, so reflection can create them by name.
RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::BaseDataPOD>("Tessor.BaseDataPOD").Constructible();
    Class<Tessor::BaseDataMB>("Tessor.BaseDataMB").Constructible();
    Class<Tessor::TypeConvert>("Tessor.TypeConvert").Constructible();
}
