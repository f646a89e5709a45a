#pragma once
// Class registrations that keep RTTR's own name of the type: the registered
// name goes into the reflection layer's table (Engine/Core/TypeNameTable.h).
// Include this header (it brings AutoRegistration.h) in place of
// <rttr/registration>.
#include "Engine/Reflect/AutoRegistration.h"

#include <memory>
#include <string_view>

#include "Engine/Core/TypeNameTable.h"

namespace engine::reflect::detail {
struct UnnamedClassTag {};
}  // namespace engine::reflect::detail

// A member of RTTR's own family, not part of this API: out of the reference.
/// \cond
namespace rttr {
// RTTR's class_ builder renames its type on construction (and then re-derives
// the name of every type RTTR knows); only its bind family may begin one that
// leaves the name alone. This member of that family does just that: the
// registered name goes into the reflection layer's own table.
template <typename T>
class registration::bind<engine::reflect::detail::UnnamedClassTag, T> {
public:
    static registration::class_<T> Begin() {
        return registration::class_<T>(std::shared_ptr<detail::registration_executer>());
    }
};
}  // namespace rttr
/// \endcond

namespace engine::reflect {

// RTTR's own class builder for `T`, for registrations that use RTTR's members
// directly: `RttrClass<Font>("Font").constructor<>()(...)` in place of
// `rttr::registration::class_<Font>("Font")`, the name kept in the reflection
// layer's table instead of RTTR's.
template <typename T>
rttr::registration::class_<T> RttrClass(rttr::string_view name) {
    SetTypeName(rttr::type::get<T>(), std::string_view(name.data(), name.size()));
    return rttr::registration::bind<detail::UnnamedClassTag, T>::Begin();
}

}  // namespace engine::reflect
