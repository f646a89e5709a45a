/*
 * Covers the path from a numeric id to displayed text. Language looks the id up in the table given
 * to Init and fills its placeholders, Format applies the same syntax to a given string, and
 * LanguageText writes the result to the Text on its own object. Malformed formats throw
 * FormatException.
 */
#include <gtest/gtest.h>

#include "Engine/UI/Text.h"
#include "TessorCode/UI/Language.h"
#include "Tests/Support/EngineTest.h"

using namespace Tessor;

namespace {

class LanguageTest : public engine::test::EngineTest {
protected:
    void TearDown() override {
        // The table is static and would carry over into the next test, where a lookup before Init
        // expects none.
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
    // Without arguments the text is returned unformatted, so the placeholder survives.
    EXPECT_EQ(Language::Lang(5), "得分 {0} 分");
    // Id 0 gives an empty text even though the table has an entry for it.
    EXPECT_EQ(Language::Lang(0), "");
    EXPECT_EQ(Language::Lang(99), "99");
    EXPECT_EQ(Language::Lang(6, {"a", 2.5}), "2.5/a {x} [   a]");
    // The table is shared, not copied.
    (*table)[7] = "late";
    EXPECT_EQ(Language::Lang(7), "late");
    // Malformed placeholders are reported to the caller.
    for (const char* bad : {"{", "}", "{x}", "{1}", "{0"}) {
        (*table)[8] = bad;
        // "{1}" is well formed but fails here because one argument is passed and index 1 is out of
        // range.
        EXPECT_THROW(Language::Lang(8, {1}), FormatException) << bad;
    }
}

TEST_F(LanguageTest, FormatStringsAndWidths) {
    struct Case {
        const char* format;
        LangArg arg;
        const char* expected;
    };
    // D3 pads digits without counting the sign, so -5 gives "-005". Rounding comes before padding:
    // 9.96 becomes "10.0", then gets one space to fill five. The lowest int is written as a
    // subtraction because 2147483648 does not fit an int.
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
    // 999999 is the widest field accepted; 1000000 is refused below in both directions.
    EXPECT_EQ(Language::Format("{0,999999}", {"x"}).size(), 999999u);

    for (const char* bad : {"{0,-2147483648}", "{0,1000000}", "{0,-1000000}", "{0,abc}", "{0,}", "{0:Q}",
                            "{0:D1000000000}", "{1000000}"}) {
        EXPECT_THROW(Language::Format(bad, {1}), FormatException) << bad;
    }
    EXPECT_THROW(Language::Format("{0:D3}", {2.5}), FormatException);  // D is for whole numbers only
}

TEST_F(LanguageTest, LanguageTextWritesItsWidgetOrComplains) {
    auto table = std::make_shared<std::map<int, std::string>>();
    (*table)[3] = "开始";
    Language::Init(table);
    auto* obj = engine::SceneObject::CreateUI("label");
    auto* lt = obj->AddComponent<LanguageText>();
    lt->set_ID(3);
    lt->RefreshText();
    auto countMissing = [&] {
        int n = 0;
        for (auto& l : log->lines()) n += l.text == "缺少UILabel组件" ? 1 : 0;
        return n;
    };
    // AddComponent, set_ID and RefreshText together give one report; calling MoAwake by hand adds
    // the second.
    EXPECT_EQ(countMissing(), 1);
    lt->MoAwake();
    EXPECT_EQ(countMissing(), 2);
    auto* text = obj->AddComponent<engine::Text>();
    text->set_text("old");
    // The Text is looked up at refresh time, so one added after the LanguageText is still found.
    lt->RefreshText();
    EXPECT_EQ(text->text(), "开始");
    EXPECT_EQ(countMissing(), 2);
}

}  // namespace
