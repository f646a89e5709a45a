/*
 * Turns RTTR properties into MemberInfo records and serves listing, lookup, reading and writing
 * from them. The first request for a type describes its properties, sorts them by owner and
 * declaration order, and keeps the list in a cache shared by GetMembers and FindMember. Both apply
 * the same filter to that list. Writes go to RTTR's property, or to a setter from the type's hooks
 * when the metadata says so.
 */
#include "Engine/Reflect/Members.h"

#include "Engine/Reflect/TypeHooks.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace engine::reflect {
namespace {

// Gives `fallback` both when the key is absent and when its value does not convert to int. Callers
// pass -1 where 0 is a real value (a field, a non-public member) and must differ from "not set".
int MetaInt(const rttr::property& p, int key, int fallback) {
    rttr::variant v = p.get_metadata(key);
    if (!v.is_valid()) return fallback;
    bool ok = false;
    int i = v.to_int(&ok);
    return ok ? i : fallback;
}

// Members registered without an order come after the builder's, in RTTR's order.
constexpr int kUnorderedBase = 1 << 28;

struct TypeMembers {
    std::vector<MemberInfo> all;  // reflection order, everything
};

std::unordered_map<rttr::type::type_id, TypeMembers>& Cache() {
    static std::unordered_map<rttr::type::type_id, TypeMembers> cache;
    return cache;
}

// The list is built once per type id and never refreshed, so properties registered after a type's
// first lookup do not show up in it.
const TypeMembers& MembersOf(const rttr::type& t) {
    auto& cache = Cache();
    auto it = cache.find(t.get_id());
    if (it != cache.end()) return it->second;

    TypeMembers tm;
    auto props = t.get_properties(rttr::filter_item::instance_item | rttr::filter_item::static_item |
                                  rttr::filter_item::public_access | rttr::filter_item::non_public_access);
    std::vector<MemberInfo> infos;
    int index = 0;
    for (const rttr::property& p : props) {
        MemberInfo m = DescribeMember(p);
        // The index counts ordered members too: an unordered property third in RTTR's list gets
        // kUnorderedBase + 2.
        if (m.order >= kUnorderedBase) m.order = kUnorderedBase + index;
        ++index;
        infos.push_back(std::move(m));
    }
    // Own members first, then each base's, nearest base first.
    std::vector<rttr::type> chain{t};
    for (const rttr::type& b : BaseChain(t)) chain.push_back(b);
    for (const rttr::type& owner : chain) {
        std::vector<MemberInfo> own;
        for (const MemberInfo& m : infos)
            if (m.declaringType == owner) own.push_back(m);
        std::stable_sort(own.begin(), own.end(),
                         [](const MemberInfo& a, const MemberInfo& b) { return a.order < b.order; });
        for (auto& m : own) tm.all.push_back(std::move(m));
    }
    // Members whose declaring type is not in the chain (should not happen): keep them last.
    for (const MemberInfo& m : infos)
        if (std::find(chain.begin(), chain.end(), m.declaringType) == chain.end()) tm.all.push_back(m);
    // Entries are never erased and an unordered_map does not move its elements on rehash, so
    // pointers into `all` stay valid. FindMember hands such pointers out and FieldLookup.cpp
    // stores them.
    return cache.emplace(t.get_id(), std::move(tm)).first->second;
}

bool Passes(const MemberInfo& m, const rttr::type& t, const MemberFilter& f) {
    if (m.IsField() ? !f.fields : !f.properties) return false;
    if (m.isPublic ? !f.publicMembers : !f.nonPublicMembers) return false;
    if (m.isStatic ? !f.staticMembers : !f.instanceMembers) return false;
    if (!f.inherited && m.declaringType != t) return false;
    // Applies even with `inherited` and `nonPublicMembers` set, so a base's private member is
    // reached only by asking for that base itself.
    if (m.access == Access::Private && m.declaringType != t) return false;
    return true;
}

}  // namespace

MemberInfo DescribeMember(const rttr::property& p) {
    MemberInfo m(p);
    m.name = std::string(p.get_name());
    int kind = MetaInt(p, kMetaKind, -1);
    if (kind < 0) {
        // Plain RTTR: a data member pointer registers as a non-readonly property
        // whose accessor RTTR calls "object pointer"; we cannot tell it from a
        // get/set pair, so it counts as a property.
        m.kind = MemberKind::Property;
    } else {
        m.kind = static_cast<MemberKind>(kind);
    }
    int access = MetaInt(p, kMetaPublic, -1);
    m.isPublic = access < 0 ? p.get_access_level() == rttr::access_levels::public_access : access != 0;
    if (m.isPublic)
        m.access = Access::Public;
    else if (MetaInt(p, kMetaPrivate, 0) != 0)
        m.access = Access::Private;
    else
        m.access = Access::Protected;
    m.isStatic = MetaInt(p, kMetaStatic, p.is_static() ? 1 : 0) != 0;
    // A property read-only to RTTR but marked with kMetaSetter counts as writable, because
    // SetMemberValue reaches it through the hooks.
    m.readOnly = p.is_readonly() && MetaInt(p, kMetaSetter, 0) == 0;
    m.order = MetaInt(p, kMetaOrder, kUnorderedBase);
    return m;
}

rttr::variant GetMemberValue(const MemberInfo& m, const rttr::instance& obj) {
    return m.property.get_value(obj);
}

namespace {
union MembersNullPointerStorage {
    void* pointer;
    std::nullptr_t null;
};
// Has static lifetime because the argument refers to this storage instead of holding a copy.
MembersNullPointerStorage g_membersNullPointer{nullptr};
}  // namespace

rttr::argument NullPointerArgument() { return rttr::argument(g_membersNullPointer.null); }

bool IsNullPointerValue(const rttr::variant& value) {
    return value.get_type() == rttr::type::get<std::nullptr_t>();
}

// Returns false when nothing was written: no setter, a null for a non-pointer member, or a value
// that does not convert.
bool SetMemberValue(const MemberInfo& m, const rttr::instance& obj, const rttr::variant& value) {
    if (m.property.is_readonly()) {
        if (MetaInt(m.property, kMetaSetter, 0) == 0) return false;
        const TypeHooks* hooks = FindHooks(m.declaringType);
        if (!hooks) return false;
        auto it = hooks->setters.find(m.name);
        if (it == hooks->setters.end()) return false;
        rttr::instance target = obj;
        return it->second(target, value);
    }
    if (IsNullPointerValue(value))
        return m.valueType.is_pointer() && m.property.set_value(obj, NullPointerArgument());
    if (m.property.set_value(obj, value)) return true;
    // convert changes the variant in place, so it works on a copy. An int 3 for a float member,
    // once refused as it is, is retried as 3.0f.
    rttr::variant copy = value;
    if (copy.get_type() != m.valueType && copy.convert(m.valueType)) return m.property.set_value(obj, copy);
    return false;
}

std::vector<rttr::type> BaseChain(const rttr::type& t) {
    std::vector<rttr::type> bases;
    for (const rttr::type& b : t.get_base_classes()) bases.push_back(b);
    // Nearest first: a nearer base has more bases of its own.
    std::stable_sort(bases.begin(), bases.end(), [](const rttr::type& a, const rttr::type& b) {
        // RTTR's list includes indirect bases. With C deriving from B and B from A, B has one base
        // and A none, so B comes first; equal counts keep RTTR's order.
        return a.get_base_classes().size() > b.get_base_classes().size();
    });
    return bases;
}

std::vector<MemberInfo> GetMembers(const rttr::type& t, const MemberFilter& filter) {
    std::vector<MemberInfo> out;
    rttr::type raw = t.get_raw_type();
    for (const MemberInfo& m : MembersOf(raw).all)
        if (Passes(m, raw, filter)) out.push_back(m);
    return out;
}

std::vector<MemberInfo> GetPublicFields(const rttr::type& t) {
    return GetMembers(t, MemberFilter::PublicFields());
}

// The first match wins, so an own member hides a base's of the same name, unless the filter
// rejects it and the search goes on.
const MemberInfo* FindMember(const rttr::type& t, const std::string& name, const MemberFilter& filter) {
    rttr::type raw = t.get_raw_type();
    for (const MemberInfo& m : MembersOf(raw).all)
        if (m.name == name && Passes(m, raw, filter)) return &m;
    return nullptr;
}

}  // namespace engine::reflect
