#pragma once
// Per-type helpers the registration builder records next to RTTR: a factory
// for engine objects and typed member copiers (used to copy components fast
// when instantiating, without going through variants).
#include <rttr/type>

#include <rttr/instance.h>
#include <rttr/variant.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Object;
}

namespace engine::reflect {

// Maps an object referenced by a copied field to the object the copy should
// reference (the copy of it when it lies inside the copied tree, else itself).
class ObjectRemap {
public:
    virtual ~ObjectRemap() = default;
    virtual Object* Map(Object* original) const = 0;
};

// A typed copier of one member.
struct MemberCopier {
    std::string name;
    // Copies the member from `src` to `dst` (both of the registering type or derived).
    std::function<void(const Object& src, Object& dst, const ObjectRemap& remap)> copy;
};

// Per-type helpers recorded at registration: a factory and member copiers.
struct TypeHooks {
    // Creates a new default-constructed instance (engine objects only).
    std::function<Object*()> create;
    // Typed copiers for the type's own members, in declaration order.
    std::vector<MemberCopier> copiers;
    // Setters of properties whose getter and setter types differ (RTTR lists
    // those as read-only; SetMemberValue uses these). False when the value does
    // not convert.
    std::unordered_map<std::string, std::function<bool(rttr::instance& obj, const rttr::variant& value)>>
        setters;
    // The address of each field registered from a data member pointer, inside
    // `obj` (null when `obj` is not of the registering type). Readers that fill
    // many records take the offset once and write the fields directly.
    std::unordered_map<std::string, std::function<void*(rttr::instance& obj)>> fieldAddress;
};

// The hooks of exactly `t` (not of its bases); created on first use.
TypeHooks& HooksFor(const rttr::type& t);
// Null when nothing was recorded for `t`.
const TypeHooks* FindHooks(const rttr::type& t);

}  // namespace engine::reflect
