#pragma once
// The table of the names registrations give their types.
//
// The names live here, not in RTTR:
// RTTR re-derives the names of all the types it knows each time one is named,
// which made the library's start-up grow with the square of its types. RTTR
// keeps its own (C++) names; every lookup by name goes through here.
#include <rttr/type>

#include <string>
#include <string_view>

namespace engine::reflect {

// Gives `t` the registered name `name` ("Tessor.VxDebug", "Transform"). A
// name given twice to the same type keeps the last; a name already given to
// another type is refused (false, with a line on the standard error) and the
// table stays as it was.
bool SetTypeName(const rttr::type& t, std::string_view name);
// The registered name of `t`, else RTTR's own name for it (a type named by an
// RTTR registration of its own, a template, a type no registration named).
std::string TypeName(const rttr::type& t);
// The type registered under exactly `name` (or RTTR's name of a type that has
// no registered name); invalid when there is none.
rttr::type TypeByName(std::string_view name);

}  // namespace engine::reflect
