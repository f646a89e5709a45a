#pragma once
// Field and attribute queries over reflection, and a setter that converts a
// value by the field's type name.
#include <rttr/type>

#include <vector>

#include "Engine/Reflect/Attributes.h"
#include "Engine/Reflect/Members.h"

namespace Tessor {

// Field and attribute queries and a converting setter over reflection.
class RefTools {
public:
    using FieldInfo = engine::reflect::MemberInfo;

    // The instance fields of `t` (public or not), then those of each base in
    // turn, up to but not including `Stop` (to the top when `Stop` is not a
    // base). Inherited fields can occur more than once.
    template <typename Stop>
    static std::vector<FieldInfo> GetFieldParentAry(const rttr::type& t) {
        return FieldParentAry(t, rttr::type::get<Stop>());
    }
    static std::vector<FieldInfo> FieldParentAry(const rttr::type& t, const rttr::type& stop);

    // The field itself carries an attribute that is an A.
    template <typename A>
    static bool IsContainAttribute(const FieldInfo& field) {
        for (const auto& a : engine::reflect::MemberAttributes(field.declaringType, field.name))
            if (engine::reflect::AttributeIs(a, rttr::type::get<A>())) return true;
        return false;
    }
    // `type` itself carries an attribute that is an A.
    template <typename A>
    static bool IsHasAttribute(const rttr::type& type) {
        for (const auto& a : engine::reflect::ClassAttributes(type))
            if (engine::reflect::AttributeIs(a, rttr::type::get<A>())) return true;
        return false;
    }
    // A value of `type` can be assigned to a T (T itself, derived, or an implementer of T).
    template <typename T>
    static bool IsSubClass(const rttr::type& type) {
        const rttr::type want = rttr::type::get<T>();
        return type == want || type.is_derived_from(want);
    }
    // Equal values in every public instance field of T.
    template <typename T>
    static bool IsEquality(const T& a, const T& b) {
        return FieldsEqual(rttr::type::get<T>(), a, b);
    }
    static bool FieldsEqual(const rttr::type& t, rttr::instance a, rttr::instance b);

    // Stores `objVal` into `field` of `t`, converted by the field's type name
    // (Int32, Single, Double, Boolean, String; DBNull stores nothing). Any other
    // type throws ArgumentException("不存在的常用类型" + the type's short name).
    static void SetFieldValue(const FieldInfo& field, rttr::instance t, const rttr::variant& objVal);
};

}  // namespace Tessor
