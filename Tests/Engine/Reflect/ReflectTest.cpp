/*
 * Checks the reflection layer on top of RTTR: how types get their names, how they are found by
 * name, and how their members are listed, read and written. The registration block runs before
 * main and fills the tables that the tests then query through FindType, TypeByName, GetMembers and
 * FindMember. Types are registered in three ways, through Class, RttrClass and RTTR's own builder,
 * and the name lookups must treat them alike. The name table is shared by the whole process, so
 * the renaming test works on two types that the block leaves unnamed.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <unordered_map>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Reflect/Members.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Reflect/TypeNames.h"

namespace engine::test {
namespace {

struct ReflectBase {
    virtual ~ReflectBase() = default;  // records are deleted through their base
    int baseField = 0;
    // Adds RTTR's virtual type queries, which let RTTR find the real type of an object held
    // through a base reference.
    RTTR_ENABLE()
};

class ReflectRecord : public ReflectBase {
    // Naming the base here is what tells RTTR about the inheritance. Without it baseField would
    // not show up among the members of ReflectRecord.
    RTTR_ENABLE(ReflectBase)
    RTTR_REGISTRATION_FRIEND
public:
    // Registered below in a different order than RTTR would list them.
    std::string zeta;
    int alpha = 0;
    // Registered with StaticField, so it is listed with the filter for everything but is absent
    // from the public fields.
    static int counter;
    const std::string& title() const { return title_; }
    // Takes its argument by value while title() returns a const reference, so the two accessors
    // differ in type. SetMemberValue has to cope with such a pair.
    void set_title(std::string t) { title_ = std::move(t); }

private:
    // Private, so its address can be taken in the registration block only through the friend
    // declaration above.
    float secret_ = 1.5f;
    std::string title_;
};
int ReflectRecord::counter = 3;

// Registered through RttrClass, which is followed by RTTR's own constructor and property calls
// instead of Field.
struct RttrBuilt {
    int speed = 0;
};
struct RttrNamed {};
// This type and NameTaker are missing from the registration block on purpose: they have no
// registered name until the renaming test gives them one.
struct NamedTwice {};
struct NameTaker {};

}  // namespace
}  // namespace engine::test

// The order of the calls matters. MembersInDeclarationOrderWithMetadata expects the members of
// ReflectRecord in exactly this sequence, followed by those of its base.
RTTR_REGISTRATION {
    using namespace engine::test;
    using namespace engine::reflect;
    Class<ReflectBase>("ReflectTest.ReflectBase").Field("baseField", &ReflectBase::baseField);
    Class<ReflectRecord>("ReflectTest.ReflectRecord")
        .Constructible()
        .Field("zeta", &ReflectRecord::zeta)
        .Field("alpha", &ReflectRecord::alpha)
        .StaticField("counter", &ReflectRecord::counter)
        .Property("title", &ReflectRecord::title, &ReflectRecord::set_title)
        .NonPublicField("secret_", &ReflectRecord::secret_);
    RttrClass<RttrBuilt>("ReflectTest.RttrBuilt").constructor<>().property("speed", &RttrBuilt::speed);
    // Named by RTTR itself (its own builder), not by the table.
    rttr::registration::class_<RttrNamed>("ReflectTest.RttrNamed");
}

namespace engine::test {
namespace {

using namespace engine::reflect;

// Built-in and container types answer to .NET names, while registered types answer to their
// registered name. The short name is the part after the last dot, so "ReflectTest.ReflectRecord"
// becomes "ReflectRecord"; a name without a dot is the same in both forms.
TEST(ReflectTest, ShortAndFullTypeNames) {
    struct Case {
        rttr::type type;
        const char* shortName;
        const char* fullName;
    };
    // The number after the backquote counts the generic arguments: 1 for a vector or optional, 2
    // for a map. Ordered and unordered maps share one name, and Array takes its element's name
    // plus "[]", unlike std::vector.
    const Case cases[] = {
        {rttr::type::get<int32_t>(), "Int32", "System.Int32"},
        {rttr::type::get<int16_t>(), "Int16", "System.Int16"},
        {rttr::type::get<int64_t>(), "Int64", "System.Int64"},
        {rttr::type::get<uint8_t>(), "Byte", "System.Byte"},
        {rttr::type::get<int8_t>(), "SByte", "System.SByte"},
        {rttr::type::get<uint16_t>(), "UInt16", "System.UInt16"},
        {rttr::type::get<uint32_t>(), "UInt32", "System.UInt32"},
        {rttr::type::get<uint64_t>(), "UInt64", "System.UInt64"},
        {rttr::type::get<float>(), "Single", "System.Single"},
        {rttr::type::get<double>(), "Double", "System.Double"},
        {rttr::type::get<long double>(), "Decimal", "System.Decimal"},
        {rttr::type::get<bool>(), "Boolean", "System.Boolean"},
        {rttr::type::get<char16_t>(), "Char", "System.Char"},
        {rttr::type::get<std::string>(), "String", "System.String"},
        {rttr::type::get<std::vector<int>>(), "List`1", "System.Collections.Generic.List`1"},
        {rttr::type::get<Array<int32_t>>(), "Int32[]", "System.Int32[]"},
        {rttr::type::get<Array<std::string>>(), "String[]", "System.String[]"},
        {rttr::type::get<std::map<std::string, int>>(), "Dictionary`2",
         "System.Collections.Generic.Dictionary`2"},
        {rttr::type::get<std::unordered_map<int, float>>(), "Dictionary`2",
         "System.Collections.Generic.Dictionary`2"},
        {rttr::type::get<std::optional<int>>(), "Nullable`1", "System.Nullable`1"},
        {rttr::type::get<ReflectRecord>(), "ReflectRecord", "ReflectTest.ReflectRecord"},
        {rttr::type::get<Transform>(), "Transform", "Transform"},
        {rttr::type::get<Vector3>(), "Vector3", "Vector3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortTypeName(c.type), c.shortName) << c.type.get_name();
        EXPECT_EQ(FullTypeName(c.type), c.fullName) << c.type.get_name();
    }
    // Arguments come in template order, key before value, so index 1 is the float. The size is
    // asserted first because the next line indexes into the result.
    auto args = GenericArguments(rttr::type::get<std::map<std::string, float>>());
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(ShortTypeName(args[1]), "Single");
    EXPECT_EQ(ShortTypeName(GenericArguments(rttr::type::get<std::optional<int>>()).front()), "Int32");
    EXPECT_TRUE(IsList(rttr::type::get<std::vector<int>>()));
    // List and array are separate kinds: std::vector is a list, and Array is an array but no list.
    EXPECT_FALSE(IsList(rttr::type::get<Array<int>>()));
    EXPECT_TRUE(IsArray(rttr::type::get<Array<int>>()));
}

// One lookup accepts the registered name, its last part, and the library names in short or full
// form. An unknown name gives an invalid type, which callers must test with is_valid().
TEST(ReflectTest, FindTypeByRegisteredLibraryOrShortName) {
    EXPECT_EQ(FindType("ReflectTest.ReflectRecord"), rttr::type::get<ReflectRecord>());
    EXPECT_EQ(FindType("ReflectRecord"), rttr::type::get<ReflectRecord>());
    EXPECT_EQ(FindType("Int32"), rttr::type::get<int32_t>());
    EXPECT_EQ(FindType("System.Single"), rttr::type::get<float>());
    EXPECT_EQ(FindType("Behaviour"), rttr::type::get<Behaviour>());
    EXPECT_FALSE(FindType("NoSuchType").is_valid());
}

// TypeByName and TypeName must be inverses of each other for each way of registering. The type
// that RTTR named itself is included, as its name never went through the Class or RttrClass
// builders.
TEST(ReflectTest, RegisteredNamesFindTheirTypesBothWays) {
    struct Case {
        const char* name;
        rttr::type type;
    };
    const Case cases[] = {
        {"ReflectTest.ReflectRecord", rttr::type::get<ReflectRecord>()},  // Class<>
        {"ReflectTest.RttrBuilt", rttr::type::get<RttrBuilt>()},          // RttrClass<>
        {"ReflectTest.RttrNamed", rttr::type::get<RttrNamed>()},          // RTTR's own name
        {"Transform", rttr::type::get<Transform>()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TypeByName(c.name), c.type) << c.name;
        EXPECT_EQ(TypeName(c.type), c.name) << c.name;
        EXPECT_EQ(FullTypeName(c.type), c.name) << c.name;
    }
    // A type RttrClass registered has its members and is creatable by name.
    rttr::variant made = TypeByName("ReflectTest.RttrBuilt").create();
    // create() without arguments needs the default constructor registered by constructor<>();
    // otherwise RTTR returns an invalid variant.
    ASSERT_TRUE(made.is_valid());
    EXPECT_TRUE(TypeByName("ReflectTest.RttrBuilt").get_property("speed").is_valid());
    // The C++ name of a type with a registered name is not one of its names.
    const std::string cppName(rttr::type::get<ReflectRecord>().get_name());
    // Makes sure the two lookups below really test a different name. If RTTR's own name equalled
    // the registered one, they would have to succeed.
    EXPECT_NE(cppName, "ReflectTest.ReflectRecord");
    EXPECT_FALSE(TypeByName(cppName).is_valid());
    EXPECT_FALSE(FindType(cppName).is_valid());
    EXPECT_FALSE(TypeByName("").is_valid());
    EXPECT_FALSE(TypeByName("ReflectTest.NoSuchType").is_valid());
}

// Walks one name through its life: NamedTwice moves from FirstName to SecondName, NameTaker is
// refused SecondName, then takes the freed FirstName. The steps build on each other and cannot be
// reordered.
TEST(ReflectTest, ANameBelongsToOneTypeAndARenameFreesTheOldName) {
    const rttr::type twice = rttr::type::get<NamedTwice>();
    const rttr::type taker = rttr::type::get<NameTaker>();
    ASSERT_TRUE(SetTypeName(twice, "ReflectTest.FirstName"));
    ASSERT_TRUE(SetTypeName(twice, "ReflectTest.SecondName"));
    EXPECT_EQ(TypeName(twice), "ReflectTest.SecondName");
    EXPECT_EQ(TypeByName("ReflectTest.SecondName"), twice);
    // The old name must not linger as an alias, or the later claim on it by NameTaker would be
    // refused.
    EXPECT_FALSE(TypeByName("ReflectTest.FirstName").is_valid());
    // Taken by another type: refused, and both keep what they had.
    EXPECT_FALSE(SetTypeName(taker, "ReflectTest.SecondName"));
    EXPECT_EQ(TypeByName("ReflectTest.SecondName"), twice);
    // A type without a registered name is reported under RTTR's own name for it, and the refused
    // call has not changed that.
    EXPECT_EQ(TypeName(taker), std::string(taker.get_name()));
    // The freed name may go to another type.
    EXPECT_TRUE(SetTypeName(taker, "ReflectTest.FirstName"));
    EXPECT_EQ(TypeByName("ReflectTest.FirstName"), taker);
    EXPECT_TRUE(SetTypeName(twice, "ReflectTest.SecondName"));  // again the same: no change
    EXPECT_FALSE(SetTypeName(rttr::type::get_by_name(""), "ReflectTest.Invalid"));
}

TEST(ReflectTest, MembersInDeclarationOrderWithMetadata) {
    rttr::type t = rttr::type::get<ReflectRecord>();
    std::vector<std::string> names;
    for (const auto& m : GetMembers(t, MemberFilter::Everything())) names.push_back(m.name);
    // Own members come first in registration order, then the inherited ones. Fields, the static,
    // the property and the private member are mixed in one list, neither grouped nor sorted by
    // name.
    EXPECT_EQ(names, (std::vector<std::string>{"zeta", "alpha", "counter", "title", "secret_", "baseField"}));

    names.clear();
    for (const auto& m : GetPublicFields(t)) names.push_back(m.name);
    // The static counter, the title property and the private secret_ drop out; the inherited
    // public field stays.
    EXPECT_EQ(names, (std::vector<std::string>{"zeta", "alpha", "baseField"}));

    const MemberInfo* title = FindMember(t, "title");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->IsProperty());
    EXPECT_FALSE(title->readOnly);
    // The static is looked up with the wide filter. FindMember returns null when nothing matches,
    // hence the assertions before each pointer is used.
    const MemberInfo* counter = FindMember(t, "counter", MemberFilter::Everything());
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->isStatic);
    EXPECT_TRUE(counter->IsField());
    const MemberInfo* secret = FindMember(t, "secret_", MemberFilter::Everything());
    ASSERT_NE(secret, nullptr);
    EXPECT_FALSE(secret->isPublic);
    EXPECT_EQ(FindMember(t, "secret_"), nullptr);  // not public
    EXPECT_EQ(secret->declaringType, t);
    // An inherited member keeps the type that declared it, even when it is found through the
    // derived type.
    EXPECT_EQ(FindMember(t, "baseField")->declaringType, rttr::type::get<ReflectBase>());
}

// Writes go through the member description and must convert where the value's type differs from
// the member's. The result is checked on the object itself, so a false success would be noticed.
TEST(ReflectTest, SetMemberValueWritesMismatchedPropertiesAndConverts) {
    ReflectRecord r;
    rttr::type t = rttr::type::get<ReflectRecord>();
    EXPECT_TRUE(SetMemberValue(*FindMember(t, "title"), r, std::string("hello")));
    EXPECT_EQ(r.title(), "hello");
    EXPECT_TRUE(SetMemberValue(*FindMember(t, "alpha"), r, 7.0));  // double into int
    EXPECT_EQ(r.alpha, 7);
    // Reads the converted value back through reflection: 7.0 was stored as the int 7.
    EXPECT_EQ(GetMemberValue(*FindMember(t, "alpha"), r).to_int(), 7);

    // Core types: the object name (const ref getter, by-value setter) and Behaviour.enabled.
    SceneObject* o = SceneObject::Create("A");
    rttr::type so = rttr::type::get<SceneObject>();
    EXPECT_TRUE(SetMemberValue(*FindMember(so, "name"), *o, std::string("B")));
    EXPECT_EQ(o->name(), "B");
    EXPECT_NE(FindMember(rttr::type::get<Behaviour>(), "enabled"), nullptr);
    // The object was created through the engine and is not freed by leaving the scope, so the test
    // destroys it.
    Object::DestroyImmediate(o);
}

}  // namespace
}  // namespace engine::test
