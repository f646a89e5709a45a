/*
 * Drives console commands given as text through MinCSRef::RunCode against a component registered
 * with the reflection library, and checks the outcome in two places: the exact log lines and the
 * state of the component. A command either assigns a member, reads one, or calls a method. It runs
 * against the object passed in, or against a scene object named by an "@Object:" prefix when that
 * object is null. Every test starts with a new "Player" object carrying one GMFixture. The later
 * tests cover conversion errors, argument typing and the length limit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Render/Camera.h"
#include "TessorCode/GM/GMErrors.h"
#include "TessorCode/GM/MinCSRef.h"
#include "Tests/Support/EngineTest.h"

namespace {

enum class GMMode { Walk, Run };

// Nested value type, so that dotted paths such as "stats.hp" have something to step into.
struct GMStats {
    int hp = 0;
    float armor = 1.0f;
};

class GMFixture : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    float speed = 1.0f;
    int coins = 0;
    // Assigned from unquoted text: the command's outer spaces are dropped and inner ones kept, so
    // "title = hello world " stores "hello world".
    std::string title = "none";
    bool flag = false;
    char letter = 'a';
    // One byte wide, which puts the accepted range at 0 to 255: the tests store 200 and expect 256
    // to overflow.
    uint8_t level = 0;
    int16_t small = 0;
    int64_t big = 0;
    double dist = 0;
    GMStats stats;
    // Starts empty. An empty reference, one to a destroyed object and one to a live object are
    // different cases, and "other.speed" cannot step through the empty one.
    engine::Ref<GMFixture> other;
    // Record of the method calls that really happened, with their converted arguments. It is not
    // registered below; the tests read it directly.
    std::vector<std::string> calls;
    // This and the vector, colour, enum, reference and list members have types that assignment
    // refuses. Their defaults differ from the values the refusal test tries to write, so an
    // unwanted write would show.
    uint32_t count = 7;
    engine::Vector3 pos{1, 2, 3};
    engine::Color tint{1, 0, 0, 1};
    GMMode mode = GMMode::Run;
    std::vector<int> list{4, 5};

    // Reached through a getter and setter registered as a property, which is why reading it logs
    // the property prefix instead of the field one.
    int power() const { return power_; }
    void set_power(int p) { power_ = p; }

    // Takes four different parameter types, so one call checks each conversion. std::to_string
    // prints a float with six decimals, so 2.5f is recorded as "2.500000".
    void AddCoins(int n, char c, float f, std::string w) {
        calls.push_back("AddCoins " + std::to_string(n) + " " + std::string(1, c) + " " + std::to_string(f) +
                        " [" + w + "]");
    }
    void Pair(int a, std::string b) { calls.push_back("Pair " + std::to_string(a) + " [" + b + "]"); }
    void Say(std::string s) { calls.push_back("Say [" + s + "]"); }
    void Reset() { calls.push_back("Reset"); }
    void Jump() { calls.push_back("Jump"); }
    void Fail() { throw std::runtime_error("Fail was called"); }

private:
    // The table test puts this default back before each row, because the row that reads "power"
    // expects 3.
    int power_ = 3;
};

}  // namespace

// The strings given here are the names that commands look up, so renaming one breaks the commands
// in the tests even though the C++ member keeps its name.
RTTR_REGISTRATION {
    using namespace engine::reflect;
    rttr::registration::enumeration<GMMode>("GMMode")(rttr::value("Walk", GMMode::Walk),
                                                      rttr::value("Run", GMMode::Run));
    Class<GMStats>("GMStats").Constructible().Field("hp", &GMStats::hp).Field("armor", &GMStats::armor);
    Class<GMFixture>("GMFixture")
        .Constructible()
        .Field("speed", &GMFixture::speed)
        .Field("coins", &GMFixture::coins)
        .Field("title", &GMFixture::title)
        .Field("flag", &GMFixture::flag)
        .Field("letter", &GMFixture::letter)
        .Field("level", &GMFixture::level)
        .Field("small", &GMFixture::small)
        .Field("big", &GMFixture::big)
        .Field("dist", &GMFixture::dist)
        .Field("stats", &GMFixture::stats)
        .Field("other", &GMFixture::other)
        .Field("count", &GMFixture::count)
        .Field("pos", &GMFixture::pos)
        .Field("tint", &GMFixture::tint)
        .Field("mode", &GMFixture::mode)
        .Field("list", &GMFixture::list)
        .Property("power", &GMFixture::power, &GMFixture::set_power)
        .Method("AddCoins", &GMFixture::AddCoins)
        .Method("Pair", &GMFixture::Pair)
        .Method("Say", &GMFixture::Say)
        .Method("Reset", &GMFixture::Reset)
        .Method("Jump", &GMFixture::Jump)
        .Method("Fail", &GMFixture::Fail);
}

using Tessor::MinCSRef;

// isIgnoreCase is static and outlives a test, so it is cleared both before and after each one;
// otherwise the case test would change how later tests look up names.
class MinCSRefTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        player = engine::SceneObject::Create("Player");
        fx = player->AddComponent<GMFixture>();
        MinCSRef::isIgnoreCase = false;
    }
    void TearDown() override {
        MinCSRef::isIgnoreCase = false;
        EngineTest::TearDown();
    }
    // Drops the log type and keeps text and order, so comparing the result with a list also proves
    // that no extra line was written.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& l : log->lines()) out.push_back(l.text);
        return out;
    }
    engine::SceneObject* player = nullptr;
    GMFixture* fx = nullptr;
};

TEST_F(MinCSRefTest, CommandTable) {
    struct Case {
        bool withObject;
        std::string code;
        std::vector<std::string> lines;  // exact log lines
        // Left null where the log lines alone decide the row.
        std::function<bool(const GMFixture&)> check;
    };
    // Arguments are split at commas without trimming or regard for quotes. "Pair(1, 2)" therefore
    // passes " 2", which is not read as a number but as text that loses its first and last
    // character, leaving "". "Say(-1)" ends up empty the same way. A call that matches no method
    // by name and arguments logs nothing, while a failed assignment logs a line.
    const std::vector<Case> cases = {
        {true, "speed=5", {"设置成功: 5"}, [](auto& f) { return f.speed == 5.0f; }},
        {true, "stats.hp = 10;", {"设置成功: 10"}, [](auto& f) { return f.stats.hp == 10; }},
        {true, "stats.armor=2.5;;", {"设置成功: 2.5"}, [](auto& f) { return f.stats.armor == 2.5f; }},
        {true,
         "title = hello world ",
         {"设置成功: hello world"},
         [](auto& f) { return f.title == "hello world"; }},
        {true, "power=9", {"设置成功: 9"}, [](auto& f) { return f.power() == 9; }},
        {true, "flag=", {"设置成功: "}, [](auto& f) { return f.flag; }},
        {true, "flag=0", {"设置成功: 0"}, [](auto& f) { return !f.flag; }},
        {true, "flag=-1.5", {"设置成功: -1.5"}, [](auto& f) { return f.flag; }},
        {true, "flag=FALSE", {"设置成功: FALSE"}, [](auto& f) { return !f.flag; }},
        {true, "letter='q'", {"设置成功: 'q'"}, [](auto& f) { return f.letter == 'q'; }},
        {true, "level=200", {"设置成功: 200"}, [](auto& f) { return f.level == 200; }},
        {true, "small=-7", {"设置成功: -7"}, [](auto& f) { return f.small == -7; }},
        {true, "big=9000000000", {"设置成功: 9000000000"}, [](auto& f) { return f.big == 9000000000LL; }},
        {true, "dist=0.125", {"设置成功: 0.125"}, [](auto& f) { return f.dist == 0.125; }},
        {true, "nothing=1", {"设置失败"}, nullptr},
        {true, "Reset=1", {"错误SetMemberInfo方法: Reset"}, nullptr},
        {true, "speed", {"字段:1"}, nullptr},
        {true, "power", {"属性:3"}, nullptr},
        {true, "stats.hp", {"字段:0"}, nullptr},
        {true, "other.speed", {"设置失败"}, nullptr},  // through an empty reference
        {true, "other", {"字段:"}, nullptr},           // never set: an empty text
        {true, "pos", {"字段:(1.00, 2.00, 3.00)"}, nullptr},
        {true, "tint", {"字段:RGBA(1.000, 0.000, 0.000, 1.000)"}, nullptr},
        {true,
         "Reset()",
         {"方法: Reset"},
         [](auto& f) { return f.calls == std::vector<std::string>{"Reset"}; }},
        {true,
         "Reset",
         {"方法: Reset"},
         [](auto& f) { return f.calls == std::vector<std::string>{"Reset"}; }},
        {true,
         "AddCoins(5,'x',2.5f,\"gold\")",
         {"方法: AddCoins"},
         [](auto& f) { return f.calls == std::vector<std::string>{"AddCoins 5 x 2.500000 [gold]"}; }},
        {true,
         "Pair(1, 2)",
         {"方法: Pair"},
         [](auto& f) { return f.calls == std::vector<std::string>{"Pair 1 []"}; }},
        {true,
         "Say(-1)",
         {"方法: Say"},
         [](auto& f) { return f.calls == std::vector<std::string>{"Say []"}; }},
        {true,
         "Say(\"a,b\")",
         {},
         [](auto& f) { return f.calls.empty(); }},  // two arguments: no Say(String, String)
        {true, "Jump(1)", {}, [](auto& f) { return f.calls.empty(); }},
        {true, "Nope()", {}, nullptr},
        {true, "stats.Reset()", {}, nullptr},
        {true, "Reset(", {}, [](auto& f) { return f.calls.empty(); }},  // not a call: a name nobody has
        {true, "nope", {}, nullptr},
        {false, "Player.speed=5", {"设置失败"}, [](auto& f) { return f.speed == 1.0f; }},
        {false, "Player.Jump()", {}, [](auto& f) { return f.calls.empty(); }},
        {false, "Player.speed", {"设置失败"}, nullptr},
        {false, "Nobody.speed=5", {}, nullptr},
        {false, "speed=5", {}, [](auto& f) { return f.speed == 1.0f; }},
        {false, "@Player:speed=5", {"设置成功: 5"}, [](auto& f) { return f.speed == 5.0f; }},
        {false, "@Player:stats.hp", {"字段:0"}, nullptr},
        {false,
         "@Player: Reset()",
         {"方法: Reset"},
         [](auto& f) { return f.calls == std::vector<std::string>{"Reset"}; }},
        {false, "@Nobody:speed=5", {"GM: no scene object 'Nobody'"}, nullptr},
        {false, "@Player", {"GM: '@Player' has no command; the form is @Object:command"}, nullptr},
    };
    for (const auto& c : cases) {
        // Only the members reset here start fresh for each row. Others, such as title, letter and
        // level, keep what an earlier row wrote, so a new row that reads one of them needs a reset
        // here too.
        fx->speed = 1.0f;
        fx->calls.clear();
        // Starts as true so that the rows assigning 0 and FALSE must really change it.
        fx->flag = true;
        fx->stats = {};
        fx->set_power(3);
        // Cleared last, just before the command, since the whole log is compared with the row's
        // lines.
        log->Clear();
        // With a null object the command has to name its target: "@Player:speed=5" is applied,
        // whereas "speed=5" does nothing and "Player.speed=5" fails.
        MinCSRef::RunCode(c.withObject ? player : nullptr, c.code);
        EXPECT_EQ(Lines(), c.lines) << c.code;
        // Calling an empty std::function throws, so rows without a check must be skipped.
        if (c.check) {
            EXPECT_TRUE(c.check(*fx)) << c.code;
        }
    }
}

TEST_F(MinCSRefTest, AssignmentsToTypesWithoutAConversionAreRefused) {
    // Members whose type the value conversion does not cover keep their value.
    for (const char* code : {"count=3", "pos=4,5,6", "tint=0", "mode=Walk", "other=Player", "list=1"}) {
        log->Clear();
        // Refusal is a log line and not an exception, unlike bad text for a supported type, such
        // as "coins=abc", which throws.
        EXPECT_NO_THROW(MinCSRef::RunCode(player, code)) << code;
        EXPECT_EQ(Lines(), std::vector<std::string>{"设置失败"}) << code;
    }
    EXPECT_EQ(fx->count, 7u);
    EXPECT_EQ(fx->pos, engine::Vector3(1, 2, 3));
    EXPECT_EQ(fx->tint, engine::Color(1, 0, 0, 1));
    // "Walk" is a registered name of the enum, yet the assignment is still refused.
    EXPECT_EQ(fx->mode, GMMode::Run);
    EXPECT_TRUE(fx->other.IsEmpty());
    EXPECT_EQ(fx->list, (std::vector<int>{4, 5}));
}

TEST_F(MinCSRefTest, DestroyedReferenceReadsNull) {
    auto* target = engine::SceneObject::Create("Target")->AddComponent<GMFixture>();
    fx->other = engine::Ref<GMFixture>(target);
    // Destroys the target at once, so the reference is stale when the command reads it. It then
    // prints "null", while a reference that was never set prints an empty text.
    engine::Object::DestroyImmediate(target->gameObject());
    MinCSRef::RunCode(player, "other");
    EXPECT_EQ(Lines(), std::vector<std::string>{"字段:null"});
}

TEST_F(MinCSRefTest, CallsReachBehaviourScriptsOnlyNotEngineComponents) {
    auto* cam = engine::SceneObject::Create("Cam");
    cam->AddComponent<engine::Camera>();
    auto* script = cam->AddComponent<GMFixture>();
    // Names a member of the camera, not of the script. It must log nothing: the log is not cleared
    // before the next command, so the single expected line covers both calls.
    MinCSRef::RunCode(cam, "fieldOfView()");
    MinCSRef::RunCode(cam, "Reset()");
    EXPECT_EQ(Lines(), std::vector<std::string>{"方法: Reset"});
    EXPECT_EQ(script->calls, std::vector<std::string>{"Reset"});
}

TEST_F(MinCSRefTest, IgnoreCaseAppliesToFieldsNotMethods) {
    MinCSRef::RunCode(player, "SPEED=5");
    EXPECT_EQ(fx->speed, 1.0f);
    MinCSRef::isIgnoreCase = true;
    MinCSRef::RunCode(player, "SPEED=5");
    EXPECT_EQ(fx->speed, 5.0f);
    // Case is still being ignored here, yet the method is not found, so method names must match
    // exactly.
    MinCSRef::RunCode(player, "RESET()");
    EXPECT_TRUE(fx->calls.empty());
}

// These errors are not turned into log lines by RunCode, so whoever calls it must be ready to
// catch them. 99999999999 is beyond the int maximum of 2147483647, and 256 is one more than a
// uint8_t holds.
TEST_F(MinCSRefTest, ConversionAndMemberErrorsReachTheCaller) {
    EXPECT_THROW(MinCSRef::RunCode(player, "coins=abc"), Tessor::FormatException);
    EXPECT_THROW(MinCSRef::RunCode(player, "coins=99999999999"), Tessor::OverflowException);
    EXPECT_THROW(MinCSRef::RunCode(player, "level=256"), Tessor::OverflowException);
    EXPECT_THROW(MinCSRef::RunCode(player, "flag=maybe"), Tessor::FormatException);
    EXPECT_THROW(MinCSRef::RunCode(player, "letter=ab"), Tessor::FormatException);
    EXPECT_THROW(MinCSRef::RunCode(player, "speed=1.2.3"), Tessor::FormatException);
    // An unquoted x is taken as text and loses both its ends, but a single character is too short
    // for that, hence the range error.
    EXPECT_THROW(MinCSRef::RunCode(player, "Say(x)"), Tessor::ArgumentOutOfRangeException);
    EXPECT_THROW(MinCSRef::RunCode(player, "Fail()"), std::exception);
    EXPECT_EQ(fx->coins, 0);
}

TEST_F(MinCSRefTest, ConvertArgsTypes) {
    std::vector<rttr::variant> values;
    // The returned types and the filled values run in parallel: types[i] describes values[i].
    // Suffixes and quotes choose the type and are not part of the value, so "3.5F" gives the float
    // 3.5 and "\"hi\"" gives hi.
    auto types = MinCSRef::ConvertArgs({"TRUE", "7", "3.5F", "2d", "'c'", "\"hi\""}, values);
    ASSERT_EQ(types.size(), 6u);
    EXPECT_EQ(types[0], rttr::type::get<bool>());
    EXPECT_EQ(types[1], rttr::type::get<int>());
    EXPECT_EQ(types[2], rttr::type::get<float>());
    EXPECT_EQ(types[3], rttr::type::get<double>());
    EXPECT_EQ(types[4], rttr::type::get<char>());
    EXPECT_EQ(types[5], rttr::type::get<std::string>());
    EXPECT_EQ(values[5].get_value<std::string>(), "hi");
    EXPECT_EQ(values[2].get_value<float>(), 3.5f);
}

// Values and arguments come from the network and may be any length: the
// conversions read them in one pass (a 100,000-digit bool or argument once
// overflowed the stack), and a command past the limit is refused whole.
TEST_F(MinCSRefTest, LongValuesAndArgumentsAreReadInOnePass) {
    const std::string digits(100000, '1');
    EXPECT_TRUE(MinCSRef::ConvertValue("Boolean", digits).get_value<bool>());
    EXPECT_TRUE(MinCSRef::ConvertValue("Boolean", "-" + digits + "." + digits).get_value<bool>());
    EXPECT_THROW(MinCSRef::ConvertValue("Boolean", digits + "x"), Tessor::FormatException);
    std::vector<rttr::variant> values;
    // All digits means int, so a number this long overflows and is not treated as text. The same
    // vector is used again below, where values[0] must be the new float, so this failed call may
    // leave nothing in front of it.
    EXPECT_THROW(MinCSRef::ConvertArgs({digits}, values), Tessor::OverflowException);
    auto types = MinCSRef::ConvertArgs({"1." + digits.substr(0, 5000) + "f", digits + "x"}, values);
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0], rttr::type::get<float>());
    EXPECT_FLOAT_EQ(values[0].get_value<float>(), 1.1111111f);
    EXPECT_EQ(types[1], rttr::type::get<std::string>());  // not a number: a text without its ends
    // Two dots do not turn this into text: it is still handled as a double and fails in the
    // conversion.
    EXPECT_THROW(MinCSRef::ConvertArgs({"2..5d"}, values), Tessor::FormatException);
}

TEST_F(MinCSRefTest, ACommandPastTheLengthLimitIsRefusedWithOneErrorLine) {
    // "coins = 5" has 9 characters, so the padding brings the command to exactly MaxCommandLength,
    // which is still accepted. The trailing spaces do not affect the value.
    MinCSRef::RunCode(player, "coins = 5" + std::string(MinCSRef::MaxCommandLength - 9, ' '));
    EXPECT_EQ(fx->coins, 5);
    EXPECT_EQ(log->Count(engine::LogType::Error), 0);
    // One more space makes 4097 bytes. The value differs from the last one, so coins staying at 5
    // proves that nothing was run.
    MinCSRef::RunCode(player, "coins = 6" + std::string(MinCSRef::MaxCommandLength - 8, ' '));
    EXPECT_EQ(fx->coins, 5);
    EXPECT_EQ(log->Count(engine::LogType::Error), 1);
    EXPECT_TRUE(
        log->Contains("GM: a command of 4097 bytes is longer than 4096; not run", engine::LogType::Error));
}
