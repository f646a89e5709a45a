/*
 * Checks looking up texts by number and filling their placeholders with composite format strings.
 * The lookup tests hand Language::Init a shared map and read it back through Lang, while the
 * format tables call Language::Format directly and need no map. The last test goes through a
 * LanguageText component, which writes a looked-up text into the Text beside it. The map is held
 * in static state, so a test that calls Init relies on TearDown to drop it again.
 */
#include <gtest/gtest.h>

#include "Engine/UI/Text.h"
#include "TessorCode/UI/Language.h"
#include "Tests/Support/EngineTest.h"

using namespace Tessor;

namespace {

class LanguageTest : public engine::test::EngineTest {
protected:
    // Static state outlives a test: a map left here would make the "before Init" check below
    // depend on the order the tests run in.
    void TearDown() override {
        Language::LanDic.reset();
        EngineTest::TearDown();
    }
};

TEST_F(LanguageTest, LookupsPlaceholdersAndMissingIds) {
    EXPECT_EQ(Language::Lang(5), "5");  // before Init
    auto table = std::make_shared<std::map<int, std::string>>();
    (*table)[0] = "zero";
    (*table)[5] = "得分 {0} 分";
    (*table)[6] = "{1}/{0} {{x}} [{0,4}]";
    Language::Init(table);
    EXPECT_EQ(Language::Lang(5, {12}), "得分 12 分");
    // With no arguments the text skips formatting, so its placeholder comes back as written.
    EXPECT_EQ(Language::Lang(5), "得分 {0} 分");
    // Id 0 gives an empty text even though the map holds "zero" for it.
    EXPECT_EQ(Language::Lang(0), "");
    // An id that is not in the map comes back as its own digits, the same as before Init.
    EXPECT_EQ(Language::Lang(99), "99");
    // Arguments may be used out of order, doubled braces give single ones, and a width of 4 puts
    // three spaces before "a".
    EXPECT_EQ(Language::Lang(6, {"a", 2.5}), "2.5/a {x} [   a]");
    // The table is shared, not copied.
    (*table)[7] = "late";
    EXPECT_EQ(Language::Lang(7), "late");
    // Malformed placeholders are reported to the caller.
    for (const char* bad : {"{", "}", "{x}", "{1}", "{0"}) {
        (*table)[8] = bad;
        // Entry 8 is rewritten on each pass and read through the shared map. "{1}" fails because
        // one argument is given, so 0 is the highest index.
        EXPECT_THROW(Language::Lang(8, {1}), FormatException) << bad;
    }
}

TEST_F(LanguageTest, FormatStringsAndWidths) {
    struct Case {
        const char* format;
        LangArg arg;
        const char* expected;
    };
    // The value is formatted first and padded afterwards: 9.96 with F1 becomes "10.0", then width
    // 5 adds one space. The digit count of D leaves out the minus sign, so -5 with D3 is "-005".
    const Case cases[] = {
        {"{0:D3}", 12, "012"},
        {"{0:D3}", -5, "-005"},
        {"{0:d}", -2147483647 - 1, "-2147483648"},
        {"{0:F2}", 2.5, "2.50"},
        {"{0:F0}", 2.5, "3"},  // half away from zero
        {"{0:F1}", 2.25f, "2.3"},
        {"{0:F1}", 12, "12.0"},
        {"{0:N0}", 1234567, "1,234,567"},
        {"{0:N2}", -1234.5, "-1,234.50"},
        {"{0:X}", 255, "FF"},
        {"{0:x4}", 255, "00ff"},
        {"{0:X}", -1, "FFFFFFFF"},
        {"{0:E2}", 1234.5, "1.23E+003"},
        {"{0:P1}", 0.25, "25.0 %"},
        {"{0:G3}", 3.14159, "3.14"},
        {"{0:0.00}", 3.14159, "3.14"},
        {"{0:0.##}", 2.5, "2.5"},
        {"{0:#,##0}", 1234567, "1,234,567"},
        {"{0:000}", 7, "007"},
        {"{0:D3}", "abc", "abc"},  // texts ignore the format string
        {"[{0,5:F1}]", 9.96, "[ 10.0]"},
        {"[{0,4}]", "开始", "[  开始]"},  // two 16-bit units, not six bytes
        {"[{0,-4}]", "开始", "[开始  ]"},
        {"[{0,3}]", "\xF0\x9F\x98\x80", "[ \xF0\x9F\x98\x80]"},  // a pair counts two
        {"{0}", 0.1f * 3.0f, "0.3"},
    };
    for (const Case& c : cases) EXPECT_EQ(Language::Format(c.format, {c.arg}), c.expected) << c.format;
    // The largest width accepted; one more, to either side, is among the failures below.
    EXPECT_EQ(Language::Format("{0,999999}", {"x"}).size(), 999999u);

    for (const char* bad : {"{0,-2147483648}", "{0,1000000}", "{0,-1000000}", "{0,abc}", "{0,}", "{0:Q}",
                            "{0:D1000000000}", "{1000000}"}) {
        EXPECT_THROW(Language::Format(bad, {1}), FormatException) << bad;
    }
    EXPECT_THROW(Language::Format("{0:D3}", {2.5}), FormatException);  // D is for whole numbers only
}

TEST_F(LanguageTest, StandardAndCustomFormatsFollowTheCompositeRules) {
    struct Case {
        const char* format;
        LangArg arg;
        const char* expected;
    };
    // Integers keep their own size and precision. An int16_t of -1 prints as FFFF where an int
    // gives eight digits, and 9007199254740993 is 2^53 + 1, which a double cannot hold, so a
    // detour through double would print a different last digit. In custom formats each comma after
    // the last digit place divides by 1000: 1234567 with "#,##0,K" is 1234.567, shown as 1,235K.
    const Case cases[] = {
        // Ties round away from zero on the exact value in every standard format.
        {"{0:E0}", 2.5, "3E+000"},
        {"{0:E1}", 0.125, "1.3E-001"},
        {"{0:e3}", 12345, "1.235e+004"},
        {"{0:G2}", 125, "1.3E+02"},
        {"{0:G2}", 0.125, "0.13"},
        {"{0:G3}", 12345, "1.23E+04"},
        {"{0:G5}", 0.0000125, "1.25E-05"},
        {"{0:P0}", 0.125, "13 %"},
        {"{0:F2}", 1.005, "1.00"},  // 1.00499999999999989...
        {"{0:N1}", -0.05, "-0.1"},
        // Currency and round trip.
        {"{0:C}", 1234.567, "¤1,234.57"},
        {"{0:C0}", -5, "(¤5)"},
        {"{0:R}", 0.1 + 0.2, "0.30000000000000004"},
        {"{0:R}", 1.0000001f, "1.0000001"},
        {"{0:R}", 1e20, "1E+20"},
        {"{0:r}", 42, "42"},
        // 64-bit and unsigned integers, exactly.
        {"{0}", uint64_t{18446744073709551615u}, "18446744073709551615"},
        {"{0:D}", int64_t{-9223372036854775807 - 1}, "-9223372036854775808"},
        {"{0:N0}", int64_t{9007199254740993}, "9,007,199,254,740,993"},
        {"{0:F0}", int64_t{9007199254740993}, "9007199254740993"},
        {"{0:X}", uint64_t{18446744073709551615u}, "FFFFFFFFFFFFFFFF"},
        {"{0:X}", int16_t{-1}, "FFFF"},
        {"{0:D5}", 7u, "00007"},
        {"{0:G}", 4000000000u, "4000000000"},
        {"{0}", 'x', "x"},
        // Custom formats: sections, exponents, literals, escapes, scaling.
        {"{0:+0;-0;0}", 5, "+5"},
        {"{0:+0;-0;0}", -5, "-5"},
        {"{0:+0;-0;0}", 0, "0"},
        {"{0:0.00;(0.00);zero}", -1.5, "(1.50)"},
        {"{0:0.00;(0.00);zero}", 0.001, "zero"},  // rounds to zero: the third section
        {"{0:0.00E+00}", 12345, "1.23E+04"},
        {"{0:0.00E+00}", 0.00012345, "1.23E-04"},
        {"{0:0.0e0}", 1234.5, "1.2e3"},
        {"{0:00E-0}", 0.5, "50E-2"},
        {"{0:0' pts'}", 7, "7 pts"},
        {"{0:0\" pts\"}", 7, "7 pts"},
        {"{0:0' pts, approx.'}", 7.4, "7 pts, approx."},
        {"{0:0\\%}", 5, "5%"},
        {"{0:\\#0}", 3, "#3"},
        {"{0:#,##0,K}", 1234567, "1,235K"},
        {"{0:#,##0,,M}", 1234567890, "1,235M"},
        {"{0:#,#}", 1234567, "1,234,567"},
        {"{0:(###) ###-####}", int64_t{1234567890}, "(123) 456-7890"},
        {"{0:#}", 0, ""},
        {"{0:.00}", 0.5, ".50"},
        {"{0:.00}", 12.5, "12.50"},
        {"{0:0%}", 0.255, "26%"},
        {"{0:'x'0}", -5, "-x5"},
        {"{0:0.0}", 0.25, "0.3"},
        {"{0:#,##0.00}", uint64_t{18446744073709551615u}, "18,446,744,073,709,551,615.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Language::Format(c.format, {c.arg}), c.expected) << c.format;
    // A quote left open and a precision of a billion digits are both refused.
    for (const char* bad : {"{0:0'abc}", "{0:E1000000000}"})
        EXPECT_THROW(Language::Format(bad, {1.5}), FormatException) << bad;
}

TEST_F(LanguageTest, LanguageTextWritesItsWidgetOrComplains) {
    auto table = std::make_shared<std::map<int, std::string>>();
    (*table)[3] = "开始";
    Language::Init(table);
    auto* obj = engine::SceneObject::CreateUI("label");
    auto* lt = obj->AddComponent<LanguageText>();
    lt->set_ID(3);
    lt->RefreshText();
    // Counts exact matches in the log so far, so the expected numbers below are running totals.
    auto countMissing = [&] {
        int n = 0;
        for (auto& l : log->lines()) n += l.text == "缺少UILabel组件" ? 1 : 0;
        return n;
    };
    EXPECT_EQ(countMissing(), 1);
    // Waking without a Text complains again, which takes the total from 1 to 2.
    lt->MoAwake();
    EXPECT_EQ(countMissing(), 2);
    auto* text = obj->AddComponent<engine::Text>();
    text->set_text("old");
    lt->RefreshText();
    EXPECT_EQ(text->text(), "开始");
    // The total stays at 2: once a Text is present the refresh writes to it and logs no further
    // complaint.
    EXPECT_EQ(countMissing(), 2);
}

}  // namespace
