#pragma once
// Short class names ("GameInit" for Tessor::GameInit) for messages.
#include <string>
#include <typeinfo>

namespace Tessor {

// The demangled name without namespaces or enclosing classes (template
// arguments are kept as they are).
std::string ShortTypeName(const std::type_info& type);

template <typename T>
std::string ShortTypeName() {
    return ShortTypeName(typeid(T));
}

}  // namespace Tessor
