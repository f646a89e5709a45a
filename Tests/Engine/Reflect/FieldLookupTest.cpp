// Fields by name through the typed readers, checked against RTTR's own
// property reads: names of every length class, inherited, private and
// shadowed fields, and objects whose reflected part is not at their start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Reflect/FieldLookup.h"
#include "Engine/Reflect/Register.h"

namespace engine::test {
namespace {

struct LookupBase {
    RTTR_ENABLE()
    RTTR_REGISTRATION_FRIEND
public:
    virtual ~LookupBase() = default;
    int shared = 1;                                   // shadowed by the derived class
    double aLongFieldNameOfTheBaseClass1 = 2.5;       // more than 16 bytes
    std::string aLongFieldNameOfTheBaseClass2 = "b";  // same length, differs at the end only

private:
    int hiddenInBase = 3;  // private: not on the derived class unless the bases are searched
};

struct LookupDerived : LookupBase {
    RTTR_ENABLE(LookupBase)
public:
    int shared = 10;
    int x = 11;          // 1 byte
    int xy = 12;         // 2
    int abc = 13;        // 3
    int abcd = 14;       // 4
    int abcdefg = 15;    // 7
    int abcdefgh = 16;   // 8
    int abcdefghi = 17;  // 9
    std::string sixteenBytesLong = "16";
    std::vector<int> seventeenBytesLong{1, 2, 3};
};

// A reflected class whose reflected part lies after another base, and a
// class deriving from it without RTTR_ENABLE of its own.
struct LookupPadding {
    virtual ~LookupPadding() = default;
    char pad[40] = {};
};
struct LookupMixed : LookupPadding, LookupDerived {
    RTTR_ENABLE(LookupDerived)
public:
    int mixedOnly = 21;
};
struct LookupMorePadding {
    virtual ~LookupMorePadding() = default;
    double more[3] = {};
};
struct LookupUnregistered : LookupMorePadding, LookupMixed {};

}  // namespace
}  // namespace engine::test

RTTR_REGISTRATION {
    using namespace engine::test;
    using namespace engine::reflect;
    Class<LookupBase>("FieldLookupTest.LookupBase")
        .Field("shared", &LookupBase::shared)
        .Field("aLongFieldNameOfTheBaseClass1", &LookupBase::aLongFieldNameOfTheBaseClass1)
        .Field("aLongFieldNameOfTheBaseClass2", &LookupBase::aLongFieldNameOfTheBaseClass2)
        .PrivateField("hiddenInBase", &LookupBase::hiddenInBase);
    Class<LookupDerived>("FieldLookupTest.LookupDerived")
        .Field("shared", &LookupDerived::shared)
        .Field("x", &LookupDerived::x)
        .Field("xy", &LookupDerived::xy)
        .Field("abc", &LookupDerived::abc)
        .Field("abcd", &LookupDerived::abcd)
        .Field("abcdefg", &LookupDerived::abcdefg)
        .Field("abcdefgh", &LookupDerived::abcdefgh)
        .Field("abcdefghi", &LookupDerived::abcdefghi)
        .Field("sixteenBytesLong", &LookupDerived::sixteenBytesLong)
        .Field("seventeenBytesLong", &LookupDerived::seventeenBytesLong);
    Class<LookupMixed>("FieldLookupTest.LookupMixed").Field("mixedOnly", &LookupMixed::mixedOnly);
}

namespace engine::test {
namespace {

using namespace engine::reflect;

// What RTTR's property reads for the field the plain member search finds
// (the search the lookup replaces), as text.
std::string ExpectedText(const rttr::instance& obj, const std::string& name, bool searchBases) {
    const rttr::type t = obj.get_derived_type();
    const MemberInfo* m = FindMember(t, name, MemberFilter::AllFields());
    if (!m && searchBases)
        for (const rttr::type& base : BaseChain(t))
            if ((m = FindMember(base, name, MemberFilter::AllFields()))) break;
    if (!m) return "<none>";
    return m->property.get_value(obj).to_string() + "/" + m->declaringType.get_name().to_string();
}

std::string Text(const rttr::variant& v) {
    if (!v.is_valid()) return "<none>";
    if (v.is_sequential_container()) return "[" + std::to_string(v.create_sequential_view().get_size()) + "]";
    return v.to_string();
}

const char* const kNames[] = {"shared",
                              "x",
                              "xy",
                              "abc",
                              "abcd",
                              "abcdefg",
                              "abcdefgh",
                              "abcdefghi",
                              "sixteenBytesLong",
                              "seventeenBytesLong",
                              "aLongFieldNameOfTheBaseClass1",
                              "aLongFieldNameOfTheBaseClass2",
                              "hiddenInBase",
                              "mixedOnly",
                              "",
                              "a",
                              "xz",
                              "abcdefgj",
                              "sixteenBytesLonG",
                              "seventeenBytesLonG",
                              "aLongFieldNameOfTheBaseClass3"};

// Each object read by every name, three times over (the first read learns
// where the field lies, the later ones use that), through an rttr::instance
// and as itself, with and without the search of the bases.
template <typename Given, typename Object>
void ExpectSameReads(Object& object) {
    Given& given = object;
    const rttr::instance obj(given);
    for (int round = 0; round < 3; ++round) {
        for (const char* name : kNames) {
            for (bool searchBases : {false, true}) {
                SCOPED_TRACE(std::string(name) + (searchBases ? " searching bases" : "") + " as " +
                             rttr::type::get<Given>().get_name().to_string());
                const std::string expected = ExpectedText(obj, name, searchBases);
                const FoundField f = FindInstanceField(obj.get_derived_type(), name, searchBases);
                ASSERT_EQ(expected == "<none>", !f);
                const std::string suffix = f ? "/" + f.member->declaringType.get_name().to_string() : "";
                const rttr::variant byInstance = ReadInstanceField(obj, name, searchBases);
                const rttr::variant byObject = ReadObjectField(given, name, searchBases);
                if (f && std::string(name) == "seventeenBytesLong") {  // a list: compared by its size
                    EXPECT_EQ(Text(byInstance), "[3]");
                    EXPECT_EQ(Text(byObject), "[3]");
                    continue;
                }
                EXPECT_EQ(Text(byInstance) + suffix, expected);
                EXPECT_EQ(Text(byObject) + suffix, expected);
            }
        }
    }
}

TEST(FieldLookupTest, ReadsMatchTheMemberSearchForEveryNameAndClass) {
    LookupBase base;
    ExpectSameReads<LookupBase>(base);
    LookupDerived derived;
    ExpectSameReads<LookupDerived>(derived);
    ExpectSameReads<LookupBase>(derived);  // known only as its base: the dynamic class counts
    LookupMixed mixed;
    mixed.x = 31;
    ExpectSameReads<LookupMixed>(mixed);
    ExpectSameReads<LookupDerived>(mixed);
    ExpectSameReads<LookupBase>(mixed);
    LookupUnregistered unregistered;
    unregistered.x = 41;
    unregistered.mixedOnly = 42;
    ExpectSameReads<LookupBase>(unregistered);
    ExpectSameReads<LookupMixed>(unregistered);
}

// Two objects of one class: each read gives that object's own value (where a
// field lies is kept per class, never the object).
TEST(FieldLookupTest, ReadsGiveEachObjectItsOwnValue) {
    std::vector<LookupMixed> objects(3);
    for (size_t i = 0; i < objects.size(); ++i) {
        objects[i].abcd = static_cast<int>(100 + i);
        objects[i].shared = static_cast<int>(200 + i);
    }
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < objects.size(); ++i) {
            LookupBase& asBase = objects[i];
            EXPECT_EQ(ReadObjectField(asBase, "abcd", false).get_value<int>(), static_cast<int>(100 + i));
            EXPECT_EQ(ReadObjectField(objects[i], "shared", false).get_value<int>(),
                      static_cast<int>(200 + i));
            EXPECT_EQ(ReadObjectField(asBase, "shared", false).get_value<int>(), static_cast<int>(200 + i));
        }
}

}  // namespace
}  // namespace engine::test
