#pragma once
// Lets reflection read and write engine::Ref<T> values without knowing T at
// compile time. Every Ref<T> type used in a reflected field must be known here:
// registering a member through engine::reflect::Class does it automatically
// (also for std::vector<Ref<T>> and engine::Array<Ref<T>>); types registered
// with plain RTTR call engine::reflect::RegisterRefType<T>() once (any
// RTTR_REGISTRATION block will do).
#include <rttr/variant.h>
#include <rttr/type>

#include <functional>

#include "Engine/Core/Object.h"

namespace engine::reflect {

// How reflection reads and writes one Ref type.
struct RefTypeInfo {
    rttr::type refType = rttr::type::get<void>();     // Ref<T>
    rttr::type targetType = rttr::type::get<void>();  // T
    // Ref<T> for `o` (empty Ref when `o` is null or not a T).
    std::function<rttr::variant(Object* o)> make;
    // The object a Ref<T> variant points at (null when empty or destroyed).
    std::function<Object*(const rttr::variant& v)> get;
    // Whether `o` is a T.
    std::function<bool(const Object* o)> accepts;
    // Whether a Ref<T> variant was never set (a destroyed object's handle is not empty).
    std::function<bool(const rttr::variant& v)> isEmpty;
};

void RegisterRefTypeInfo(RefTypeInfo info);
// Null when `refType` is not a registered Ref<T>.
const RefTypeInfo* FindRefType(const rttr::type& refType);

template <typename T>
void RegisterRefType() {
    static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs T derived from engine::Object");
    static const bool once = [] {
        RefTypeInfo info;
        info.refType = rttr::type::get<Ref<T>>();
        info.targetType = rttr::type::get<T>();
        info.make = [](Object* o) -> rttr::variant { return Ref<T>(o ? dynamic_cast<T*>(o) : nullptr); };
        info.get = [](const rttr::variant& v) -> Object* {
            if (!v.is_type<Ref<T>>()) return nullptr;
            return static_cast<Object*>(v.get_value<Ref<T>>().TryGet());
        };
        info.accepts = [](const Object* o) { return o && dynamic_cast<const T*>(o) != nullptr; };
        info.isEmpty = [](const rttr::variant& v) {
            return !v.is_type<Ref<T>>() || v.get_value<Ref<T>>().IsEmpty();
        };
        RegisterRefTypeInfo(std::move(info));
        return true;
    }();
    (void)once;
}

// Type traits used by the registration builder.
template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {
    using target = T;
};

}  // namespace engine::reflect
