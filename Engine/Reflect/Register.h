#pragma once
// One-block registration of a class with RTTR plus the metadata conventions of
// Members.h. Inside the class's own .cpp:
//
//   RTTR_REGISTRATION {
//       using namespace engine::reflect;
//       Class<TankWheel>("TankWheel")
//           .Constructible()                       // creatable by name (components must)
//           .Field("speed", &TankWheel::speed)     // public data member
//           .Field("cannonFX", &TankWheel::cannonFX)   // Ref<T> fields need nothing more
//           .NonPublicField("mTimer", &TankWheel::mTimer)  // needs RTTR_REGISTRATION_FRIEND
//           .PrivateField("mSeed", &TankWheel::mSeed)      // not listed on derived classes
//           .Property("power", &TankWheel::power, &TankWheel::set_power)
//           .StaticField("count", &TankWheel::count)
//           .Method("Fire", &TankWheel::Fire);
//   }
//
// Each field registered from a data member pointer also gets a typed reader
// (FieldReaders.h), which reads it by name without RTTR's property.
//
// Members are numbered in the order they are registered: register them in
// declaration order. `raw()` gives the underlying rttr::registration::class_
// for anything else (constructors with arguments, method parameter names).
#include "Engine/Reflect/AutoRegistration.h"
#include "Engine/Reflect/RegistrationFriend.h"
#include "Engine/Reflect/RttrClass.h"

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Reflect/Array.h"
#include "Engine/Reflect/Attributes.h"
#include "Engine/Reflect/FieldReaders.h"
#include "Engine/Reflect/Members.h"
#include "Engine/Reflect/Modules.h"
#include "Engine/Reflect/RecordRefs.h"
#include "Engine/Reflect/RefTypes.h"
#include "Engine/Reflect/TypeHooks.h"

namespace engine::reflect {

// Next declaration index (shared by all classes; only the relative order counts).
int NextMemberOrder();

namespace detail {

template <typename T>
struct RefElement {
    static constexpr bool isRef = false;
    static constexpr bool isRefList = false;
};
template <typename U>
struct RefElement<Ref<U>> {
    static constexpr bool isRef = true;
    static constexpr bool isRefList = false;
    using target = U;
};
template <typename U>
struct RefElement<std::vector<Ref<U>>> {
    static constexpr bool isRef = false;
    static constexpr bool isRefList = true;
    using target = U;
};
template <typename U>
struct RefElement<Array<Ref<U>>> {
    static constexpr bool isRef = false;
    static constexpr bool isRefList = true;
    using target = U;
};

template <typename T>
struct IsVector : std::false_type {
    using element = void;
};
template <typename U, typename A>
struct IsVector<std::vector<U, A>> : std::true_type {
    using element = U;
};

// The class whose shared_ptrs `U::shared_from_this()` hands out, or void.
template <typename U, typename = void>
struct SharedFromThisBase {
    using type = void;
};
template <typename U>
struct SharedFromThisBase<U, std::void_t<decltype(std::declval<U&>().shared_from_this())>> {
    using type = typename decltype(std::declval<U&>().shared_from_this())::element_type;
};

template <typename T>
struct SharedElement {
    using target = void;
};
template <typename U>
struct SharedElement<std::shared_ptr<U>> {
    using target = U;
};

// A std::shared_ptr<U> field where U derives from the class B its
// shared_from_this() hands out: a variant holding a std::shared_ptr<B> of an
// object of class U converts to the field's type, so code that only knows the
// base (an entity handed to its systems) can set it.
template <typename M>
void NoteSharedDowncast() {
    using U = typename SharedElement<std::remove_cvref_t<M>>::target;
    if constexpr (!std::is_void_v<U>) {
        using B = typename SharedFromThisBase<U>::type;
        if constexpr (!std::is_void_v<B> && !std::is_same_v<B, U> && std::is_polymorphic_v<B>) {
            static const bool registered = [] {
                rttr::type::register_converter_func([](const std::shared_ptr<B>& b, bool& ok) {
                    std::shared_ptr<U> d = std::dynamic_pointer_cast<U>(b);
                    ok = d != nullptr;
                    return d;
                });
                return true;
            }();
            (void)registered;
        }
    }
}

// Makes sure Ref types inside M are known to RefTypes.
template <typename M>
void NoteRefTypes() {
    using E = RefElement<std::remove_cvref_t<M>>;
    if constexpr (E::isRef || E::isRefList) RegisterRefType<typename E::target>();
    NoteSharedDowncast<M>();
}

// The value a copy gets for `v`: references are remapped, the rest copied.
template <typename M>
M CopyValue(const M& v, const ObjectRemap& remap) {
    using E = RefElement<M>;
    if constexpr (E::isRef) {
        using U = typename E::target;
        if (v.IsEmpty()) return v;
        Object* o = v.TryGet();
        if (!o) return v;  // destroyed: stays a destroyed reference
        Object* m = remap.Map(o);
        return m == o ? v : M(static_cast<U*>(m));
    } else if constexpr (E::isRefList) {
        M out;
        out.reserve(v.size());
        for (const auto& r : v) out.push_back(CopyValue(r, remap));
        return out;
    } else if constexpr (IsVector<M>::value && std::is_class_v<typename IsVector<M>::element>) {
        // Rows of records may name objects of the copied tree.
        using R = typename IsVector<M>::element;
        static const bool hasRefs = RecordHasRefs(rttr::type::get<R>());
        M out = v;
        if (hasRefs)
            for (auto& row : out) RemapRecordRefs(row, remap);
        return out;
    } else if constexpr (std::is_class_v<M>) {
        static const bool hasRefs = RecordHasRefs(rttr::type::get<M>());
        M out = v;
        if (hasRefs) RemapRecordRefs(out, remap);
        return out;
    } else {
        return v;
    }
}

inline rttr::detail::metadata Meta(int key, int value) { return rttr::metadata(key, value); }

}  // namespace detail

// Registers a class with reflection in one block.
template <typename T>
class Class {
public:
    // The module is the name the build gave the registering library
    // (TANK_MODULE_NAME); not inlined, so that the return address also names the
    // file it was loaded from where there is a dynamic loader (Modules.h).
    [[gnu::noinline]] explicit Class(rttr::string_view name)
        : class_(rttr::registration::bind<detail::UnnamedClassTag, T>::Begin()) {
        SetTypeName(rttr::type::get<T>(), std::string_view(name.data(), name.size()));
        NoteModule(rttr::type::get<T>(), TANK_MODULE_NAME, __builtin_return_address(0));
    }

    // A marker attribute on the class, readable through Attributes.h.
    template <typename A>
    Class& Attribute() {
        AddClassAttribute(rttr::type::get<T>(), rttr::type::get<A>());
        return *this;
    }
    // A marker attribute on the field, property or method `member` of this class.
    template <typename A>
    Class& MemberAttribute(rttr::string_view member) {
        AddMemberAttribute(rttr::type::get<T>(), std::string(member.data(), member.size()),
                           rttr::type::get<A>());
        return *this;
    }

    // Default constructor (raw pointer policy for engine objects, so scene files
    // and Instantiate can create them by name).
    Class& Constructible() {
        if constexpr (std::is_base_of_v<Object, T>) {
            class_.template constructor<>()(rttr::policy::ctor::as_raw_ptr);
            HooksFor(rttr::type::get<T>()).create = []() -> Object* { return new T(); };
        } else {
            class_.template constructor<>()(rttr::policy::ctor::as_object);
        }
        return *this;
    }

    template <typename M, typename C>
    Class& Field(rttr::string_view name, M C::*member) {
        return AddField<Access::Public>(name, member);
    }
    // Non-public, inherited into the listings of derived classes (protected).
    template <typename M, typename C>
    Class& NonPublicField(rttr::string_view name, M C::*member) {
        return AddField<Access::Protected>(name, member);
    }
    template <typename M, typename C>
    Class& ProtectedField(rttr::string_view name, M C::*member) {
        return AddField<Access::Protected>(name, member);
    }
    // Private: listed on its own class only, not on derived classes.
    template <typename M, typename C>
    Class& PrivateField(rttr::string_view name, M C::*member) {
        return AddField<Access::Private>(name, member);
    }

    template <typename M>
    Class& StaticField(rttr::string_view name, M* variable, bool isPublic = true) {
        auto meta = Metas(MemberKind::Field, isPublic, true);
        if (isPublic) {
            class_.property(name, variable)(Md(meta, 0), Md(meta, 1), Md(meta, 2), Md(meta, 3));
        } else {
            class_.property(name, variable, rttr::registration::private_access)(Md(meta, 0), Md(meta, 1),
                                                                                Md(meta, 2), Md(meta, 3));
        }
        return *this;
    }

    // A get/set pair (getter `name()`, setter `set_name(v)`).
    template <typename G, typename S>
    Class& Property(rttr::string_view name, G getter, S setter) {
        return AddProperty<true>(name, getter, setter);
    }
    template <typename G, typename S>
    Class& NonPublicProperty(rttr::string_view name, G getter, S setter) {
        return AddProperty<false>(name, getter, setter);
    }
    template <typename G>
    Class& ReadOnlyProperty(rttr::string_view name, G getter) {
        auto meta = Metas(MemberKind::Property, true, false);
        class_.property_readonly(name, getter)(Md(meta, 0), Md(meta, 1), Md(meta, 2), Md(meta, 3));
        return *this;
    }

    template <typename F>
    Class& Method(rttr::string_view name, F fn) {
        class_.method(name, fn)(detail::Meta(kMetaPublic, 1));
        return *this;
    }
    template <typename F>
    Class& NonPublicMethod(rttr::string_view name, F fn) {
        class_.method(name, fn, rttr::registration::private_access)(detail::Meta(kMetaPublic, 0));
        return *this;
    }

    rttr::registration::class_<T>& raw() { return class_; }

private:
    // The access of a member is a template argument: each RTTR registration
    // call instantiates a whole property class, so only the one used is built.
    enum class Access { Public, Protected, Private };

    // RTTR counts only prvalue metadata arguments: pass copies.
    static rttr::detail::metadata Md(const std::vector<rttr::detail::metadata>& v, size_t i) { return v[i]; }

    std::vector<rttr::detail::metadata> Metas(MemberKind kind, bool isPublic, bool isStatic) {
        return {detail::Meta(kMetaKind, static_cast<int>(kind)), detail::Meta(kMetaPublic, isPublic ? 1 : 0),
                detail::Meta(kMetaStatic, isStatic ? 1 : 0), detail::Meta(kMetaOrder, NextMemberOrder())};
    }

    template <Access access, typename M, typename C>
    Class& AddField(rttr::string_view name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "member of another class");
        detail::NoteRefTypes<M>();
        auto meta = Metas(MemberKind::Field, access == Access::Public, false);
        if constexpr (access == Access::Public) {
            class_.property(name, member)(Md(meta, 0), Md(meta, 1), Md(meta, 2), Md(meta, 3));
        } else if constexpr (access == Access::Private) {
            class_.property(name, member, rttr::registration::private_access)(
                Md(meta, 0), Md(meta, 1), Md(meta, 2), Md(meta, 3), detail::Meta(kMetaPrivate, 1));
        } else {
            class_.property(name, member, rttr::registration::protected_access)(Md(meta, 0), Md(meta, 1),
                                                                                Md(meta, 2), Md(meta, 3));
        }
        if constexpr (kReadableField<M>)
            AddFieldReader(rttr::type::get<T>(), std::string_view(name.data(), name.size()),
                           std::make_unique<TypedFieldReader<C, M>>(member));
        HooksFor(rttr::type::get<T>()).fieldAddress[std::string(name.data(), name.size())] =
            [member](rttr::instance& obj) -> void* {
            T* target = obj.try_convert<T>();
            return target ? static_cast<void*>(&(target->*member)) : nullptr;
        };
        if constexpr (std::is_base_of_v<Object, T> && std::is_copy_assignable_v<M>) {
            HooksFor(rttr::type::get<T>())
                .copiers.push_back({std::string(name.data(), name.size()),
                                    [member](const Object& src, Object& dst, const ObjectRemap& remap) {
                                        const T& s = static_cast<const T&>(src);
                                        T& d = static_cast<T&>(dst);
                                        d.*member = detail::CopyValue<M>(s.*member, remap);
                                    }});
        }
        return *this;
    }

    template <bool isPublic, typename G, typename S>
    Class& AddProperty(rttr::string_view name, G getter, S setter) {
        using V = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
        detail::NoteRefTypes<V>();
        auto meta = Metas(MemberKind::Property, isPublic, false);
        using Ret = typename rttr::detail::function_traits<G>::return_type;
        using Arg = typename rttr::detail::param_types<S, 0>::type;
        if constexpr (std::is_same_v<Ret, Arg>) {
            if constexpr (isPublic) {
                class_.property(name, getter, setter)(Md(meta, 0), Md(meta, 1), Md(meta, 2), Md(meta, 3));
            } else {
                class_.property(name, getter, setter, rttr::registration::private_access)(
                    Md(meta, 0), Md(meta, 1), Md(meta, 2), Md(meta, 3));
            }
        } else {
            // RTTR wants identical getter and setter types ("const std::string&" vs
            // "std::string" is refused): list it read-only and keep the setter here.
            if constexpr (isPublic) {
                class_.property_readonly(name, getter)(Md(meta, 0), Md(meta, 1), Md(meta, 2), Md(meta, 3),
                                                       detail::Meta(kMetaSetter, 1));
            } else {
                class_.property_readonly(name, getter, rttr::registration::private_access)(
                    Md(meta, 0), Md(meta, 1), Md(meta, 2), Md(meta, 3), detail::Meta(kMetaSetter, 1));
            }
            using A = std::remove_cvref_t<Arg>;
            HooksFor(rttr::type::get<T>()).setters[std::string(name.data(), name.size())] =
                [setter](rttr::instance& obj, const rttr::variant& value) -> bool {
                T* target = obj.try_convert<T>();
                if (!target) return false;
                if (value.is_type<A>()) {
                    std::invoke(setter, *target, value.get_value<A>());
                    return true;
                }
                if constexpr (std::is_pointer_v<A>) {
                    // A JSON null read for a pointer: an empty one.
                    if (value.get_type() == rttr::type::get<std::nullptr_t>()) {
                        std::invoke(setter, *target, static_cast<A>(nullptr));
                        return true;
                    }
                }
                rttr::variant copy = value;
                if (!copy.convert(rttr::type::get<A>())) return false;
                std::invoke(setter, *target, copy.get_value<A>());
                return true;
            };
        }
        if constexpr (std::is_base_of_v<Object, T> && std::is_member_function_pointer_v<G> &&
                      std::is_member_function_pointer_v<S>) {
            HooksFor(rttr::type::get<T>())
                .copiers.push_back(
                    {std::string(name.data(), name.size()),
                     [getter, setter](const Object& src, Object& dst, const ObjectRemap& remap) {
                         const T& s = static_cast<const T&>(src);
                         T& d = static_cast<T&>(dst);
                         std::invoke(setter, d, detail::CopyValue<V>(std::invoke(getter, s), remap));
                     }});
        }
        return *this;
    }

    rttr::registration::class_<T> class_;
};

}  // namespace engine::reflect
