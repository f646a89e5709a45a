#include <gtest/gtest.h>

#include "Engine/UI/Text.h"
#include "TessorCode/UI/Language.h"
#include "Tests/Support/EngineTest.h"

using namespace Tessor;

namespace {

class LanguageTest : public engine::test::EngineTest {
protected:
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
    EXPECT_EQ(Language::Lang(5), "得分 {0} 分");
    EXPECT_EQ(Language::Lang(0), "");
    EXPECT_EQ(Language::Lang(99), "99");
    EXPECT_EQ(Language::Lang(6, {"a", 2.5}), "2.5/a {x} [   a]");
    // The table is shared, not copied.
    (*table)[7] = "late";
    EXPECT_EQ(Language::Lang(7), "late");
    // Malformed placeholders are reported to the caller.
    for (const char* bad : {"{", "}", "{x}", "{1}", "{0"}) {
        (*table)[8] = bad;
        EXPECT_THROW(Language::Lang(8, {1}), FormatException) << bad;
    }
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
    EXPECT_EQ(countMissing(), 1);
    lt->MoAwake();
    EXPECT_EQ(countMissing(), 2);
    auto* text = obj->AddComponent<engine::Text>();
    text->set_text("old");
    lt->RefreshText();
    EXPECT_EQ(text->text(), "开始");
    EXPECT_EQ(countMissing(), 2);
}

}  // namespace
