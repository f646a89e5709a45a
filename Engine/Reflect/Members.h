#pragma once
// Reflected data members with the metadata the system needs: whether a member
// is a field (public data member) or a property (get/set pair), public or not,
// static or not, and its declaration order (RTTR's own order is not
// guaranteed). Registration through engine::reflect::Class (Register.h) sets
// all of it; members registered with plain RTTR count as public properties
// (fields when registered from a data member pointer), ordered after the
// builder's in RTTR's order.
#include <rttr/type>

#include <string>
#include <vector>

namespace engine::reflect {

// Metadata keys on rttr::property (values: int).
inline constexpr int kMetaKind = 0x52460001;     // MemberKind
inline constexpr int kMetaPublic = 0x52460002;   // 1 public, 0 non-public
inline constexpr int kMetaStatic = 0x52460003;   // 1 static
inline constexpr int kMetaOrder = 0x52460004;    // declaration index (increasing)
inline constexpr int kMetaSetter = 0x52460005;   // 1: writable through SetMemberValue only
inline constexpr int kMetaPrivate = 0x52460006;  // 1: private (not listed on derived classes)

enum class MemberKind { Field = 0, Property = 1 };
enum class Access { Public, Protected, Private };

// One reflected data member with its metadata.
struct MemberInfo {
    explicit MemberInfo(const rttr::property& p)
        : property(p), declaringType(p.get_declaring_type()), valueType(p.get_type()) {}

    rttr::property property;
    std::string name;
    rttr::type declaringType;
    rttr::type valueType;
    MemberKind kind = MemberKind::Property;
    bool isPublic = true;
    Access access = Access::Public;
    bool isStatic = false;
    bool readOnly = false;
    int order = 0;

    bool IsField() const { return kind == MemberKind::Field; }
    bool IsProperty() const { return kind == MemberKind::Property; }
};

// Which members to list.
struct MemberFilter {
    bool fields = true;
    bool properties = true;
    bool publicMembers = true;
    bool nonPublicMembers = false;
    bool instanceMembers = true;
    bool staticMembers = false;
    // false: only members declared by the type itself.
    bool inherited = true;

    static MemberFilter PublicFields() { return {true, false, true, false, true, false, true}; }
    static MemberFilter AllFields() { return {true, false, true, true, true, false, true}; }
    static MemberFilter PublicMembers() { return {}; }
    static MemberFilter Everything() { return {true, true, true, true, true, true, true}; }
};

// Members of `t` in reflection order: the type's own members in declaration
// order, then those of each base class in turn (nearest base first). Private
// members of the bases are not listed (ask the base for them).
std::vector<MemberInfo> GetMembers(const rttr::type& t, const MemberFilter& filter = {});
// Shortcut: public instance fields (the designer values of records and components).
std::vector<MemberInfo> GetPublicFields(const rttr::type& t);
// The first member named `name` (own class first, then bases); null when none.
const MemberInfo* FindMember(const rttr::type& t, const std::string& name, const MemberFilter& filter = {});

// Metadata of one property, with the defaults above for plain RTTR registrations.
MemberInfo DescribeMember(const rttr::property& p);

// RTTR lets a std::nullptr_t value stand for any pointer type and reads the
// pointer from the value's storage, which a nullptr_t variant never writes.
// This argument's storage holds a null pointer: pass it to set an empty one.
rttr::argument NullPointerArgument();
// True when `value` holds std::nullptr_t (a JSON null read for a pointer).
bool IsNullPointerValue(const rttr::variant& value);

// Reads / writes a member. Unlike rttr::property::set_value, SetMemberValue
// also writes properties whose getter and setter differ in type (by const
// reference / by value), and converts arithmetic values to the member's type.
rttr::variant GetMemberValue(const MemberInfo& m, const rttr::instance& obj);
bool SetMemberValue(const MemberInfo& m, const rttr::instance& obj, const rttr::variant& value);

// Base classes of `t`, nearest first (RTTR lists them farthest first).
std::vector<rttr::type> BaseChain(const rttr::type& t);

}  // namespace engine::reflect
