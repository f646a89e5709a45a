#pragma once
// Text of a reflected value the way the class library prints it: "True"/"False",
// shortest round-trip numbers, engine objects by their ToString, "" for no value.
#include <rttr/variant.h>

#include <rttr/type>

#include <string>

namespace Tessor {

std::string ValueText(const rttr::variant& value);

// The engine's value types (vectors, quaternion, colour): printed as one text,
// never expanded field by field.
bool IsEngineValueType(const rttr::type& t);

// The object a value stands for when it is an engine reference (Ref<T> or a
// pointer to an engine object): null otherwise or when empty.
bool IsObjectReference(const rttr::variant& value);

// True when the value is a raw pointer that is null. Ask this before making an
// rttr::instance of a pointer value: the library reads the dynamic type through it.
bool IsNullPointerValue(const rttr::variant& value);

}  // namespace Tessor
