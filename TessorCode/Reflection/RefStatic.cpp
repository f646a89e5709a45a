/*
 * Looks up members of an object by name at run time, then reads, writes or calls them. Each lookup
 * starts from the object's derived type, so a caller holding a base reference still reaches the
 * members of the real class. Instance field searches and writes go through one shared finder,
 * while static fields and properties each build a MemberFilter of their own. The setters return
 * the member they found, or an empty optional when the name is unknown.
 */
#include "TessorCode/Reflection/RefStatic.h"

#include "Engine/Core/Log.h"
#include "Engine/Reflect/FieldLookup.h"
#include "Engine/Reflect/TypeNames.h"

namespace Tessor {
namespace {

using engine::reflect::MemberFilter;

rttr::type TypeOfInRefStatic(const rttr::instance& t) { return t.get_derived_type(); }

// The member SearchField finds, without a copy; empty when none.
engine::reflect::FoundField FindFieldInRefStatic(const rttr::instance& t, std::string_view name,
                                                 bool parentSearch) {
    return engine::reflect::FindInstanceField(TypeOfInRefStatic(t), name, parentSearch);
}

}  // namespace

std::optional<RefStatic::FieldInfo> RefStatic::SearchField(rttr::instance t, const std::string& name,
                                                           bool parentSearch) {
    // Copies the member out of the lookup result, so the caller owns its FieldInfo and does not
    // depend on the reflection tables.
    if (const auto f = FindFieldInRefStatic(t, name, parentSearch)) return *f.member;
    return std::nullopt;
}

std::optional<RefStatic::FieldInfo> RefStatic::RefField(rttr::instance t, const std::string& name,
                                                        bool searchUp) {
    return SearchField(t, name, searchUp);
}

rttr::variant RefStatic::RefGetFieldVal(rttr::instance t, std::string_view name, bool searchUp) {
    return engine::reflect::ReadInstanceField(t, name, searchUp);
}

std::optional<RefStatic::FieldInfo> RefStatic::RefSetFieldVal(rttr::instance t, const std::string& name,
                                                              const rttr::variant& val, bool searchUp) {
    const auto f = FindFieldInRefStatic(t, name, searchUp);
    if (!f) return std::nullopt;
    // The outcome of the store is not passed on: a returned member means that the field was found,
    // not that `val` was accepted.
    engine::reflect::SetMemberValue(*f.member, t, val);
    return *f.member;
}

std::optional<RefStatic::FieldInfo> RefStatic::RefStaticField(rttr::instance t, const std::string& name,
                                                              bool /*searchUp: not used*/) {
    // Only fields that are both static and non-public and declared by the class itself pass this
    // filter; a static field of a base class gives an empty result.
    MemberFilter f;
    f.properties = false;
    f.publicMembers = false;
    f.nonPublicMembers = true;
    f.instanceMembers = false;
    f.staticMembers = true;
    f.inherited = false;
    if (const auto* m = engine::reflect::FindMember(TypeOfInRefStatic(t), name, f)) return *m;
    return std::nullopt;
}

std::optional<RefStatic::FieldInfo> RefStatic::RefSetStaticFieldVal(rttr::instance t, const std::string& name,
                                                                    const rttr::variant& val, bool searchUp) {
    auto f = RefStaticField(t, name, searchUp);
    // A static field belongs to no object, so the store gets an empty instance; `t` served only to
    // choose the class.
    if (f) engine::reflect::SetMemberValue(*f, rttr::instance(), val);
    return f;
}

std::optional<RefStatic::FieldInfo> RefStatic::RefSetPropertyVal(rttr::instance t, const std::string& name,
                                                                 const rttr::variant& val) {
    MemberFilter f;
    f.fields = false;
    f.staticMembers = true;
    const auto* m = engine::reflect::FindMember(TypeOfInRefStatic(t), name, f);
    if (!m) return std::nullopt;
    // The filter lets static properties through as well, and those are set without an object.
    engine::reflect::SetMemberValue(*m, m->isStatic ? rttr::instance() : t, val);
    return *m;
}

rttr::variant RefStatic::RefExecuteMethod(rttr::instance t, const std::string& name,
                                          std::vector<rttr::argument> parameters) {
    std::string counts;  // the argument counts the methods of that name take
    const rttr::type type = TypeOfInRefStatic(t);
    for (const rttr::method& m :
         type.get_methods(rttr::filter_item::instance_item | rttr::filter_item::public_access |
                          rttr::filter_item::non_public_access)) {
        if (m.get_name() != name) continue;
        const size_t n = m.get_parameter_infos().size();
        // Overloads are told apart by argument count alone: the first method with the right count
        // is called and its result returned, even if a later one would fit the argument types
        // better.
        if (n == parameters.size()) return m.invoke_variadic(t, parameters);
        counts += (counts.empty() ? "" : " or ") + std::to_string(n);
    }
    // With overloads taking 1 and 3 arguments and 2 given, the line reads "takes 1 or 3
    // argument(s), 2 given". A name that matches no method leaves `counts` empty and returns an
    // invalid variant without logging.
    if (!counts.empty())
        engine::Log::Error("RefExecuteMethod: " + engine::reflect::ShortTypeName(type) + "." + name +
                           " takes " + counts + " argument(s), " + std::to_string(parameters.size()) +
                           " given");
    return {};
}

}  // namespace Tessor
