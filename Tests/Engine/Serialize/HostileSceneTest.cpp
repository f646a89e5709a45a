// Scene text from anyone: empty and unresolved references, long bad tokens,
// files full of problems.
#include <gtest/gtest.h>

#include <chrono>

#include "Engine/Core/Scene.h"
#include "Engine/Serialize/JsonText.h"
#include "Engine/Serialize/SceneFile.h"
#include "Tests/Engine/Serialize/SerializeProbe.h"
#include "Tests/Support/EngineTest.h"

namespace engine::test {
namespace {

class HostileSceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneFile::SetAssetResolver(nullptr);
    }
    SerializeProbe* LoadProbe(const std::string& probeJson) {
        Scene* s = SceneFile::LoadScene(
            R"({"kind": "scene", "objects": [{"id": 1, "name": "A", "components": [)" + probeJson + "]}]}",
            "hostile");
        if (!s || s->GetRootGameObjects().empty()) return nullptr;
        return s->GetRootGameObjects()[0]->GetComponent<SerializeProbe>();
    }
};

// A plain pointer member set from null, from a reference to nothing and from an
// asset that is not there ends up empty, with one warning for each unresolved one.
TEST_F(HostileSceneTest, NullAndUnresolvedPointerReferencesSetAnEmptyReference) {
    struct Case {
        const char* value;
        int warnings;
    } cases[] = {
        {"null", 0},
        {R"({"ref": 99})", 1},
        {R"({"ref": 1, "index": 1})", 1},  // the object has one such component
        {R"({"asset": "Materials/Missing"})", 1},
        {R"("Materials/Missing")", 1},
    };
    for (const Case& c : cases) {
        log->Clear();
        SerializeProbe* p =
            LoadProbe(std::string(R"({"type": "SerializeProbe", "partner": )") + c.value + "}");
        ASSERT_NE(p, nullptr) << c.value;
        EXPECT_EQ(p->partner(), nullptr) << c.value;
        EXPECT_EQ(p->partnerSets, 1) << c.value;
        EXPECT_EQ(log->Count(LogType::Warning), c.warnings) << c.value;
        EXPECT_EQ(log->Count(LogType::Error), 0) << c.value;
    }
}

// The parser's message quotes the bad token; a 60 kB string cut short is one
// error line, read in linear time.
TEST_F(HostileSceneTest, AFileCutInsideALongStringIsOneErrorLine) {
    std::string text = R"({"kind": "scene", "objects": [{"name": ")" + std::string(60000, 'x');
    serialize::Json j;
    std::string error;
    EXPECT_FALSE(serialize::ParseJsonText(text, j, error));
    EXPECT_EQ(error.rfind("malformed JSON at line 1, column ", 0), 0u) << error.substr(0, 200);
    EXPECT_LT(error.size(), 400u);
    EXPECT_EQ(SceneFile::LoadScene(text, "cut"), nullptr);
    EXPECT_EQ(log->Count(LogType::Error), 1);
}

// A file with twenty thousand problems reports the first hundred and a count
// of the rest, and still loads what it can.
TEST_F(HostileSceneTest, ProblemsOfOneFileAreCappedWithACountOfTheRest) {
    std::string comps;
    const int kProblems = 20000;
    for (int i = 0; i < kProblems; ++i) comps += std::string(i ? "," : "") + R"({"type": "NoSuchThing"})";
    comps += R"(, {"type": "SerializeProbe", "speed": 7})";
    SerializeProbe* p = LoadProbe(comps);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->speed, 7);
    EXPECT_EQ(log->Count(LogType::Error) + log->Count(LogType::Warning), 101);
    EXPECT_TRUE(log->Contains("hostile: /: 19900 more problems not shown"));
}

}  // namespace
}  // namespace engine::test
