#pragma once
// Fields, properties and methods of an object by name, through reflection.
// `t` is the object (any registered class); lookups that find nothing give
// an empty result.
#include <rttr/type>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Reflect/FieldLookup.h"
#include "Engine/Reflect/Members.h"

namespace Tessor {

// Fields, properties and methods of an object by name.
class RefStatic {
public:
    using FieldInfo = engine::reflect::MemberInfo;

    // Without parentSearch: the instance field `name` of t's class (inherited
    // non-private ones included); with it, the same on each base class in turn,
    // so private fields of bases are found too.
    static std::optional<FieldInfo> SearchField(rttr::instance t, const std::string& name, bool parentSearch);
    static std::optional<FieldInfo> RefField(rttr::instance t, const std::string& name, bool searchUp);
    // Invalid when there is no such field.
    static rttr::variant RefGetFieldVal(rttr::instance t, std::string_view name, bool searchUp);
    // The same for an object of a class with RTTR_ENABLE given as itself,
    // read without building an rttr::instance (once its class is known).
    template <engine::reflect::DynamicReflectedClass T>
    static rttr::variant RefGetFieldVal(T& t, std::string_view name, bool searchUp) {
        return engine::reflect::ReadObjectField(t, name, searchUp);
    }
    static std::optional<FieldInfo> RefSetFieldVal(rttr::instance t, const std::string& name,
                                                   const rttr::variant& val, bool searchUp);
    // The non-public static field `name` of t's own class (public ones are not found).
    static std::optional<FieldInfo> RefStaticField(rttr::instance t, const std::string& name, bool searchUp);
    static std::optional<FieldInfo> RefSetStaticFieldVal(rttr::instance t, const std::string& name,
                                                         const rttr::variant& val, bool searchUp);
    // The public property `name`, set on `t` when found.
    static std::optional<FieldInfo> RefSetPropertyVal(rttr::instance t, const std::string& name,
                                                      const rttr::variant& val);
    // Calls the instance method `name` (public or not); invalid when there is none.
    static rttr::variant RefExecuteMethod(rttr::instance t, const std::string& name,
                                          std::vector<rttr::argument> parameters);
};

}  // namespace Tessor
