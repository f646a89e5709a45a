/*
 * Exercises the text, conversion and reflection helpers against small record types that are
 * registered with the reflection layer further down. Registration runs during static
 * initialisation, so by the time a test starts, fields and types can be found by their registered
 * strings. The records are shaped for the cases: a flat one that is written to text and read back,
 * a base and derived pair with private and static members, and a clone target that only partly
 * matches its source. Most tests stand alone, but the file test works in a temporary folder and
 * the module search test resets static cache state before it begins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "Engine/Core/BitCast.h"
#include "Engine/Core/LogCapture.h"
#include "Engine/Core/TypeNameTable.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Core/MaMono.h"
#include "TessorCode/Core/Markers.h"
#include "TessorCode/Data/BaseDataPOD.h"
#include "TessorCode/Data/DataErrors.h"
#include "TessorCode/Data/RefLineToObjectTool.h"
#include "TessorCode/Data/TypeConvert.h"
#include "TessorCode/Effect/EffectMa.h"
#include "TessorCode/Reflection/AssemblyTool.h"
#include "TessorCode/Reflection/RefCloneTool.h"
#include "TessorCode/Reflection/RefStatic.h"
#include "TessorCode/Reflection/RefTools.h"

using namespace Tessor;

namespace {

// The fields cover float, string, int32, double and int16, so one write and read back passes
// through a conversion for each. Lines are written in the order the fields are registered below:
// speed, name, lives, scale, small.
struct Settings {
    RTTR_ENABLE()
public:
    virtual ~Settings() = default;
    float speed = 0;
    std::string name;
    int32_t lives = 0;
    double scale = 0;
    int16_t small = 0;
};

struct BaseRec {
    RTTR_ENABLE()
public:
    virtual ~BaseRec() = default;
    int32_t shared = 1;
    int32_t hidden = 2;  // registered as private
    static inline int32_t secretCount = 3;
    static inline int32_t publicCount = 4;
};

struct DerivedRec : BaseRec {
    RTTR_ENABLE(BaseRec)
public:
    int32_t own = 5;
    // Lets the setter test show that text is converted to the wrapped int32 rather than to the
    // optional itself.
    std::optional<int32_t> maybe;
    // Serves two refusals: the setter has no conversion for this type, and CloneTarget has a field
    // of the same name that is a string.
    engine::Vector3 where;
    int32_t Twice(int32_t v) { return 2 * v; }
};

struct CloneTarget {
    RTTR_ENABLE()
public:
    virtual ~CloneTarget() = default;
    int32_t own = 0;
    int32_t shared = 0;
    std::string where;  // a field of the source's name with another type
};

}  // namespace

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Settings>("Settings")
        .Constructible()
        .Field("speed", &Settings::speed)
        .Field("name", &Settings::name)
        .Field("lives", &Settings::lives)
        .Field("scale", &Settings::scale)
        .Field("small", &Settings::small);
    Class<BaseRec>("BaseRec")
        .Constructible()
        .Field("shared", &BaseRec::shared)
        .PrivateField("hidden", &BaseRec::hidden)
        .StaticField("secretCount", &BaseRec::secretCount, false)
        .StaticField("publicCount", &BaseRec::publicCount, true);
    Class<DerivedRec>("Tests.DerivedRec")
        .Constructible()
        .Field("own", &DerivedRec::own)
        .Field("maybe", &DerivedRec::maybe)
        .Field("where", &DerivedRec::where)
        .Method("Twice", &DerivedRec::Twice);
    Class<CloneTarget>("CloneTarget")
        .Constructible()
        .Field("own", &CloneTarget::own)
        .Field("shared", &CloneTarget::shared)
        .Field("where", &CloneTarget::where);
}

// A data record is a component of the entity layer: the world holds it as one.
TEST(BaseDataPODTest, IsAnEntityComponent) {
    struct Hero : Tessor::BaseDataPOD {
        int hp = 5;
    };
    // Held through the component base, so getting back to the record needs a cast on the dynamic
    // type and not just a static conversion.
    std::shared_ptr<Tessor::ECS::UComponent> held = std::make_shared<Hero>();
    auto* record = dynamic_cast<Tessor::BaseDataPOD*>(held.get());
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->To<Hero>(), nullptr);
    EXPECT_EQ(record->To<Hero>()->hp, 5);
}

TEST(TypeConvertTest, LenientTextsAndByteOrders) {
    // An unreadable item becomes 0 in its own place instead of being dropped, so the later items
    // keep their index.
    EXPECT_EQ(TypeConvert::StringConvertInt("1,x,3"), (engine::Array<int32_t>{1, 0, 3}));
    engine::Vector3 v = TypeConvert::StringConvertVector3("1.5,,z");
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.y + v.z, 0.0f);
    engine::Quaternion q = TypeConvert::StringConvertQuaternion("");
    EXPECT_EQ(q.w, 0.0f);  // all zero, not the identity
    // In float, 0.3f * 100 rounds to the value just above 30, about 30.000002, yet the text is
    // "30". This conversion gives up the last digits, unlike the line writer tested below, which
    // keeps each number exact.
    EXPECT_EQ(TypeConvert::Vector3ConvertString({0.3f * 100, -1, 0.5f}), "30,-1,0.5");
    // 16777216 is 0x01000000: without an offset the four bytes are read in the reverse of the
    // order IntToBytes wrote them. With an offset, as on the next line, they are read in the
    // written order and 1 comes back, so the two overloads are not interchangeable.
    EXPECT_EQ(TypeConvert::BytesToInt(TypeConvert::IntToBytes(1)), 16777216);
    EXPECT_EQ(TypeConvert::BytesToInt(TypeConvert::IntToBytes(1), 0), 1);
    EXPECT_EQ(TypeConvert::BytesToShort(TypeConvert::ShortToBytes(-2)), -2);
    // Five bytes read from offset 2 leave three, one short of an int.
    EXPECT_THROW(TypeConvert::BytesToInt({1, 2, 3, 4, 5}, 2), IndexOutOfRangeException);
    EXPECT_EQ(TypeConvert().StringList("a", "b", "c").size(), 3u);
}

TEST(RefLineToObjectToolTest, ReadsKeysIgnoringCaseLastLineWinsWithOrWithoutMark) {
    // The second round puts a UTF-8 byte order mark in front. If it were not stripped it would
    // become part of the first key and speed would stay 0.
    for (const char* mark : {"", "\xEF\xBB\xBF"}) {
        // The text mixes a CRLF ending, a blank line, a key that no field has, and a repeated key
        // in another case. The final bare "name" has no separator and must leave "tank" in place.
        auto s = RefLineToObjectTool::AnalyzeTxt<Settings>(
            std::string(mark) + "speed=2.5\r\nNAME=tank\n\nurl=a=b\nlives=1\nLives=4\nname\n", '=');
        EXPECT_EQ(s.speed, 2.5f) << mark;
        EXPECT_EQ(s.name, "tank") << mark;
        EXPECT_EQ(s.lives, 4) << mark;
    }
    // A value ends at the next separator, so name=a=b gives "a" and the rest is dropped. Text that
    // contains the separator does not survive a round trip.
    EXPECT_EQ(RefLineToObjectTool::AnalyzeTxt<Settings>("x=a=b\nname=a=b", '=').name, "a");
    // A whole-number field refuses text with a decimal part, even when that part is zero.
    EXPECT_THROW(RefLineToObjectTool::AnalyzeTxt<Settings>("lives=1.0", '='), FormatException);
}

TEST(RefLineToObjectToolTest, WriteReadBackAndUnwritableFolder) {
    namespace fs = std::filesystem;
    // The process id keeps parallel runs apart, and remove_all clears what an earlier run with the
    // same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("lines_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string path = (dir / "sub" / "save.txt").string();
    Settings s;
    s.speed = 0.1f;
    s.name = "坦克";
    s.lives = -3;
    s.scale = 1.0 / 3;
    s.small = 7;
    // Neither the folder nor its "sub" exists at this point, so success means the writer created
    // both levels.
    ASSERT_TRUE(RefLineToObjectTool::WriteAnalyzeTxt(path, s, ':'));
    auto readText = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    const std::string first = readText();
    // rfind with position 0 can only match at the very start, so this is a prefix test and would
    // fail if a mark came first.
    EXPECT_NE(first.rfind("speed:0.1\n", 0), std::string::npos);  // new file: no mark
    ASSERT_TRUE(RefLineToObjectTool::WriteAnalyzeTxt(path, s, ':'));
    const std::string second = readText();
    EXPECT_EQ(second, "\xEF\xBB\xBF" + first);  // existing file: with the mark
    auto back = RefLineToObjectTool::AnalyzeTxt<Settings>(second, ':');
    EXPECT_EQ(back.speed, s.speed);
    EXPECT_EQ(back.name, s.name);
    EXPECT_EQ(back.lives, s.lives);
    EXPECT_EQ(back.scale, s.scale);
    EXPECT_EQ(back.small, 7);
    // Every number comes back the same, in the shortest text that does it.
    struct Case {
        // The values sit where short text easily loses something: 1.0000001f needs eight digits,
        // 0.1 + 0.2 needs seventeen, 3.4028235e38 is the largest float, and -0 has to keep its
        // sign.
        float speed;
        double scale;
        const char* text;
    } cases[] = {
        {1.0000001f, 0.1 + 0.2, "speed:1.0000001\nname:坦克\nlives:-3\nscale:0.30000000000000004\nsmall:7\n"},
        {3.4028235e38f, 1e-300, "speed:3.4028235E+38\nname:坦克\nlives:-3\nscale:1E-300\nsmall:7\n"},
        {-0.0f, 123456789012345678.0,
         "speed:-0\nname:坦克\nlives:-3\nscale:1.2345678901234568E+17\nsmall:7\n"},
    };
    for (const Case& c : cases) {
        s.speed = c.speed;
        s.scale = c.scale;
        ASSERT_TRUE(RefLineToObjectTool::WriteAnalyzeTxt(path, s, ':'));
        EXPECT_EQ(readText(), std::string("\xEF\xBB\xBF") + c.text);
        auto again = RefLineToObjectTool::AnalyzeTxt<Settings>(readText(), ':');
        // Compared as bits because == treats -0.0f and 0.0f as equal, so a lost sign would go
        // unnoticed.
        EXPECT_EQ(engine::BitCast<uint32_t>(again.speed), engine::BitCast<uint32_t>(c.speed)) << c.text;
        EXPECT_EQ(again.scale, c.scale) << c.text;
    }
    // Puts the file back to the known content of the second write, which the kept-file check below
    // compares against.
    ASSERT_TRUE(RefLineToObjectTool::WriteAnalyzeTxt(path, back, ':'));
    EXPECT_EQ(readText(), second);

    // A folder that cannot be written: false, and the old file is kept.
    fs::permissions(dir / "sub", fs::perms::owner_read | fs::perms::owner_exec);
    s.name = "other";
    // Only the folder has lost its write permission, not the file. A false result therefore means
    // the writer adds or replaces a folder entry instead of rewriting the file in place.
    const bool wrote = RefLineToObjectTool::WriteAnalyzeTxt(path, s, ':');
    // Restored at once, since remove_all at the end needs a writable folder.
    fs::permissions(dir / "sub", fs::perms::owner_all);
    // Root is not held back by permission bits, so the outcome is checked only for other users.
    if (::geteuid() != 0) {
        EXPECT_FALSE(wrote);
        EXPECT_EQ(readText(), second);
    }
    fs::remove_all(dir);
}

TEST(RefToolsTest, SetFieldValueByTypeName) {
    DerivedRec r;
    const auto* own = engine::reflect::FindMember(rttr::type::get<DerivedRec>(), "own");
    const auto* maybe = engine::reflect::FindMember(rttr::type::get<DerivedRec>(), "maybe");
    const auto* where = engine::reflect::FindMember(rttr::type::get<DerivedRec>(), "where");
    RefTools::SetFieldValue(*own, r, std::string("12"));
    EXPECT_EQ(r.own, 12);
    RefTools::SetFieldValue(*maybe, r, std::string("12"));
    EXPECT_EQ(r.maybe, std::optional<int32_t>(12));
    // Caught by hand because the message matters too: it ends with the name of the field's type.
    try {
        RefTools::SetFieldValue(*where, r, std::string("1"));
        FAIL();
    } catch (const ArgumentException& e) {
        EXPECT_STREQ(e.what(), "不存在的常用类型Vector3");
    }
    EXPECT_THROW(RefTools::SetFieldValue(*own, r, std::string("x")), FormatException);
    // Values an Int32 cannot hold are refused and the field keeps its value.
    for (double bad : {std::nan(""), 2147483648.0, -2147483649.0, 1e300, -HUGE_VAL})
        EXPECT_THROW(RefTools::SetFieldValue(*own, r, bad), OverflowException) << bad;
    // 3e9f is above the Int32 maximum of 2147483647. Floats get their own round because they
    // arrive as a different value type from the doubles above.
    for (float bad : {std::nanf(""), 3e9f, HUGE_VALF})
        EXPECT_THROW(RefTools::SetFieldValue(*own, r, bad), OverflowException) << bad;
    EXPECT_EQ(r.own, 12);
    // The fraction does not count against the range: -2147483648.4 is below the minimum, but
    // without its fraction it is exactly the minimum and is accepted.
    RefTools::SetFieldValue(*own, r, -2147483648.4);
    // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
    // applied.
    EXPECT_EQ(r.own, -2147483647 - 1);
}

TEST(RefToolsTest, FieldSearchesAccessAndStatics) {
    DerivedRec r;
    r.hidden = 42;
    EXPECT_FALSE(RefStatic::SearchField(r, "hidden", false));  // a base's private field
    ASSERT_TRUE(RefStatic::SearchField(r, "hidden", true));
    EXPECT_EQ(RefStatic::RefGetFieldVal(r, "hidden", true).get_value<int32_t>(), 42);
    EXPECT_TRUE(RefStatic::SearchField(r, "shared", false));
    EXPECT_FALSE(RefStatic::RefGetFieldVal(r, "none", true).is_valid());
    BaseRec b;
    // For statics the flag selects instead of widening: with false, the field registered with
    // false is found and the one registered with true is not. For the instance fields above, false
    // finds the public ones.
    EXPECT_TRUE(RefStatic::RefStaticField(b, "secretCount", false));
    EXPECT_FALSE(RefStatic::RefStaticField(b, "publicCount", false));
    EXPECT_EQ(RefStatic::RefExecuteMethod(r, "Twice", {rttr::argument(int32_t{4})}).get_value<int32_t>(), 8);
    {
        engine::LogCapture log(true);
        // A wrong argument count is not thrown: the call returns an invalid value and leaves a log
        // line with both counts.
        EXPECT_FALSE(RefStatic::RefExecuteMethod(r, "Twice", {}).is_valid());
        EXPECT_TRUE(log.Contains("RefExecuteMethod: DerivedRec.Twice takes 1 argument(s), 0 given"));
    }

    // Own fields, then the base's that are listed for it (its private one included there).
    auto all = RefTools::GetFieldParentAry<void>(rttr::type::get<DerivedRec>());
    std::vector<std::string> names;
    for (const auto& f : all) names.push_back(f.name);
    // "shared" comes twice, so a caller that walks this list meets the same field two times. The
    // statics are not in it.
    EXPECT_EQ(names, (std::vector<std::string>{"own", "maybe", "where", "shared", "shared", "hidden"}));
    EXPECT_TRUE(RefTools::IsSubClass<BaseRec>(rttr::type::get<DerivedRec>()));
    EXPECT_TRUE(RefTools::IsSubClass<IMa>(rttr::type::get<EffectMa>()));
    EXPECT_FALSE(RefTools::IsSubClass<IMa>(rttr::type::get<DerivedRec>()));
    EXPECT_TRUE(RefTools::IsHasAttribute<AAutoQuote>(rttr::type::get<MonoAutoQuote>()));
    EXPECT_FALSE(RefTools::IsHasAttribute<AAutoQuote>(rttr::type::get<DerivedRec>()));
    Settings a, c;
    a.name = c.name = "same";
    EXPECT_TRUE(RefTools::IsEquality(a, c));  // equal values count as equal
    c.scale = 0.5;
    EXPECT_FALSE(RefTools::IsEquality(a, c));
}

TEST(RefToolsTest, CloneWritesMissingFieldsToStandardOutput) {
    DerivedRec r;
    r.own = 9;
    r.shared = 8;
    engine::LogCapture log(true);
    // Capture has to start before the clone, because the report of a missing field goes to
    // standard output while the report of a differing type goes to the log.
    testing::internal::CaptureStdout();
    CloneTarget t = RefCloneTool::CloneClass<CloneTarget>(r);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(t.own, 9);
    EXPECT_EQ(t.shared, 8);
    EXPECT_NE(out.find("maybe 没找到\n"), std::string::npos);
    // The same name with another type: not copied, and said so.
    EXPECT_EQ(t.where, "");
    EXPECT_EQ(out.find("where 没找到"), std::string::npos);
    EXPECT_TRUE(log.Contains("where 类型不同，没复制"));
    EXPECT_EQ(out.find("hidden"), std::string::npos);  // a base's private field is not listed
}

TEST(AssemblyToolTest, SecondSearchComesFromTheCachedModule) {
    // The cache is static and outlives a test. Setting the module name and clearing the cached
    // module forces the first search to fill it, which the assertion after it confirms.
    AssemblyTool::cacheAssemblyName = "test_tessor";
    AssemblyTool::cacheAssembly.reset();
    EXPECT_EQ(AssemblyTool::SearchType("Tests.DerivedRec"), rttr::type::get<DerivedRec>());
    ASSERT_TRUE(AssemblyTool::cacheAssembly);
    EXPECT_EQ(*AssemblyTool::cacheAssembly, "test_tessor");
    EXPECT_EQ(AssemblyTool::SearchType("Tests.DerivedRec"), rttr::type::get<DerivedRec>());
    // This type belongs to TessorCode while test_tessor is cached, so a miss in the cached module
    // must not end the search.
    EXPECT_EQ(AssemblyTool::SearchType("Tessor.EffectMa"), rttr::type::get<EffectMa>());
    EXPECT_EQ(engine::reflect::ModuleOf(rttr::type::get<EffectMa>()), "TessorCode");
    EXPECT_FALSE(AssemblyTool::SearchType("No.Such").is_valid());
}

TEST(RefToolsTest, QuickMethodMarksSetSky) {
    const auto attrs =
        engine::reflect::MemberAttributes(engine::reflect::TypeByName("Tessor.SkyMa"), "SetSky");
    // Asserted, not expected, because the next line reads attrs[0].
    ASSERT_EQ(attrs.size(), 1u);
    EXPECT_TRUE(engine::reflect::AttributeIs(attrs[0], rttr::type::get<QuickMethod>()));
}
