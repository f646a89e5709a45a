// Scene files that are hostile or broken: nesting, numbers, missing pieces,
// names that leave the Scenes folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Engine/Core/Application.h"
#include "Engine/Core/Scene.h"
#include "Engine/Serialize/JsonText.h"
#include "Engine/Serialize/SceneFile.h"
#include "Engine/Serialize/SceneManager.h"
#include "Tests/Engine/Serialize/SerializeProbe.h"
#include "Tests/Support/EngineTest.h"

namespace engine::test {
namespace {

// {"kind": "scene", "objects": [ {"name": "L0", "children": [ {"name": "L1", ... } ] } ]}
// with `levels` objects in one chain.
std::string Chain(int levels) {
    // The first loop only opens brackets and the second closes them from the inside out. Chain(2)
    // gives {"kind": "scene", "objects": [{"name": "L0", "children": [{"name": "L1"}]}]}: one "}]"
    // for the inner object and its array, "}" for L0, then "]}" for the file.
    std::string s = R"({"kind": "scene", "objects": [)";
    for (int i = 0; i < levels; ++i) {
        if (i > 0) s += R"(, "children": [)";
        s += R"({"name": "L)" + std::to_string(i) + "\"";
    }
    for (int i = 0; i < levels; ++i) s += i + 1 < levels ? "}]" : "}";
    return s + "]}";
}

class SceneLimitsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneFile::SetAssetResolver(nullptr);
    }
    // Counts since the log was last cleared, so several loads in one test add up.
    int Errors() const { return log->Count(LogType::Error); }
};

TEST_F(SceneLimitsTest, ChildrenNestUpToTheLimitAndDeeperTreesAreRefusedWithTheirPath) {
    Scene* ok = SceneFile::LoadScene(Chain(serialize::kMaxChildDepth + 1));  // root + 100 levels
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(Errors(), 0);

    // One object more, L0 to L101, is refused as a whole and gives null.
    EXPECT_EQ(SceneFile::LoadScene(Chain(serialize::kMaxChildDepth + 2), "deep"), nullptr);
    ASSERT_EQ(Errors(), 1);
    std::string path = "/objects/0";
    // A hundred steps down from the root lead to L100, whose "children" member is the one
    // reported.
    for (int i = 0; i < serialize::kMaxChildDepth; ++i) path += "/children/0";
    EXPECT_TRUE(
        log->Contains("deep: " + path + "/children: objects nest deeper than 100 levels", LogType::Error))
        << log->lines().back().text;
    // The accepted scene is still loaded and holds L0 to L100, so L101 is the one name that could
    // only come from the refused file.
    EXPECT_EQ(SceneObject::Find("L101"), nullptr);
}

TEST_F(SceneLimitsTest, VeryDeepFilesAreRefusedBeforeAnythingWalksThem) {
    // Deep enough to overflow the stack of any recursive reader.
    const int levels = 16000;
    // Each object after the first adds two levels, its array and itself: 2 + 16000 + 15999 = 32001
    // open brackets, far above 512.
    std::string chain = Chain(levels);
    EXPECT_EQ(SceneFile::LoadScene(chain, "deep"), nullptr);
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(log->Contains("deep: /: nesting deeper than 512 levels at line 1, column", LogType::Error));
    // Field values nest as deeply: refused the same way.
    std::string value(20000, '[');
    EXPECT_EQ(SceneFile::LoadScene(R"({"kind": "scene", "objects": [{"components": [{"type": "SerializeProbe",
        "list": )" + value + "]}]}"),
              nullptr);
    // A running total: each refused file adds a single error.
    EXPECT_EQ(Errors(), 2);
}

TEST_F(SceneLimitsTest, NumbersAFloatCannotHoldAreRefusedWithTheirPath) {
    struct Case {
        const char* member;
        const char* json;
        const char* path;
    };
    // The largest float is about 3.4028e38. These numbers all fit a double, so they parse well and
    // fail only when stored in a float field.
    const Case cases[] = {
        {"power", "1e39", "/objects/0/components/0/power"},
        {"power", "-3.5e38", "/objects/0/components/0/power"},
        {"offset", "[0, 1e39, 0]", "/objects/0/components/0/offset"},
        {"tint", "[1, 1, -1e300]", "/objects/0/components/0/tint"},
    };
    for (const Case& c : cases) {
        // Otherwise a message from an earlier case could satisfy the checks of this one.
        log->Clear();
        std::string text = std::string(R"({"kind": "scene", "objects": [{"name": "P", "components": [
            {"type": "SerializeProbe", ")") +
                           c.member + "\": " + c.json + "}]}]}";
        Scene* s = SceneFile::LoadScene(text, "nums");
        // Only the field is refused; the scene itself still loads.
        ASSERT_NE(s, nullptr) << c.json;
        EXPECT_TRUE(log->Contains(std::string("nums: ") + c.path + ": expected", LogType::Error)) << c.json;
        EXPECT_TRUE(log->Contains("out of range", LogType::Error)) << c.json;
        auto* p = SceneObject::Find("P")->GetComponent<SerializeProbe>();
        EXPECT_FLOAT_EQ(p->power, 0.5f);  // the value stays as it was
        EXPECT_EQ(p->offset, Vector3());
        // Each case names its object "P", so the old scene has to go before the next lookup by
        // name.
        SceneManager::UnloadScene(s);
    }
    // A position out of range, and the largest float that is still fine.
    log->Clear();
    SceneFile::LoadScene(
        R"({"kind": "scene", "objects": [{"name": "T", "transform": {"position": [1e39, 0, 0]}},
        {"name": "U", "transform": {"position": [3.4e38, 0, 0]}}]})",
        "pos");
    // The single error belongs to T, as 3.4e38 for U is still within range.
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(log->Contains("pos: /objects/0/transform/position: expected Vector3", LogType::Error));
    EXPECT_EQ(SceneObject::Find("T")->transform()->localPosition(), Vector3());
    EXPECT_FLOAT_EQ(SceneObject::Find("U")->transform()->localPosition().x, 3.4e38f);
}

TEST_F(SceneLimitsTest, ParseErrorsNameTheLineAndColumn) {
    // The comparisons with rfind at position 0 test only the start of a message, leaving the
    // parser's own wording free. The third text starts with a UTF-8 byte order mark, which is
    // accepted, and has an escaped quote inside its string that must not end it.
    serialize::Json j;
    std::string error;
    EXPECT_FALSE(serialize::ParseJsonText("{\n  \"kind\": \"scene\",\n", j, error));
    EXPECT_EQ(error.rfind("malformed JSON at line 3, column 1: ", 0), 0u) << error;
    EXPECT_FALSE(serialize::ParseJsonText("[[[", j, error));
    EXPECT_EQ(error.rfind("malformed JSON at line 1, column 4", 0), 0u) << error;
    // Brackets inside strings do not count as nesting.
    EXPECT_TRUE(
        serialize::ParseJsonText("\xEF\xBB\xBF{\"a\": \"" + std::string(1000, '[') + "\\\"\"}", j, error))
        << error;
    // The limit is inclusive, and an empty result means the nesting is fine.
    EXPECT_EQ(serialize::CheckNesting("[[1]]", 2), "");
    EXPECT_EQ(serialize::CheckNesting("[\n [[1]]]", 2), "nesting deeper than 2 levels at line 2, column 3");
}

// Gives each test a data folder of its own, so scene files can be written freely and are deleted
// afterwards.
class SceneFolderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/scene-folder-XXXXXX";
        dir = mkdtemp(tmpl);
        std::filesystem::create_directories(dir + "/Scenes");
        Application::SetDataPath(dir);
    }
    void TearDown() override {
        Application::SetDataPath("");
        std::filesystem::remove_all(dir);
        EngineTest::TearDown();
    }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test loads it.
        std::ofstream(dir + "/Scenes/" + name + ".json") << text;
    }
    std::string dir;
};

TEST_F(SceneFolderTest, ScenesThatCannotLoadSayWhyAndLoadNothing) {
    Write("Truncated", R"({"kind": "scene", "objects": [)");
    Write("Template", R"({"kind": "template", "objects": []})");
    Write("Empty", R"({"kind": "scene"})");
    Write("NotObjects", R"({"kind": "scene", "objects": {}})");
    struct Case {
        const char* name;
        std::string error;
    };
    // "Truncated" is 30 characters long, so parsing stops at column 31. "../Scenes/Empty" would
    // lead to a file that exists, so its message shows that the name itself is refused. An
    // "objects" member that is not an array is reported like a missing one.
    const Case cases[] = {
        {"Missing", "Scene 'Missing' couldn't be loaded: Scenes/Missing.json not found in " + dir},
        {"Truncated", "Scenes/Truncated.json: /: malformed JSON at line 1, column 31"},
        {"Template", "Scenes/Template.json: /kind: expected kind 'scene'"},
        {"Empty", "Scenes/Empty.json: /objects: missing \"objects\" array"},
        {"NotObjects", "Scenes/NotObjects.json: /objects: missing \"objects\" array"},
        {"../Scenes/Empty",
         "Scene '../Scenes/Empty' couldn't be loaded: refused: '..' would leave the Scenes folder"},
        {"a/../../x", "refused: '..' would leave the Scenes folder"},
        {"/etc/passwd", "refused: the name is an absolute path"},
        {"a\\b", "refused: the name holds '\\'"},
        {"", "refused: the scene name is empty"},
    };
    const int scenes = SceneManager::sceneCount();
    for (const Case& c : cases) {
        log->Clear();
        EXPECT_EQ(SceneManager::LoadScene(c.name), nullptr) << c.name;
        // A failed load must not leave a half-built scene behind.
        EXPECT_EQ(SceneManager::sceneCount(), scenes) << c.name;
        EXPECT_EQ(log->Count(LogType::Error), 1) << c.name;
        EXPECT_TRUE(log->Contains(c.error, LogType::Error)) << c.name << ": " << log->lines().back().text;
    }
    // A name with ".." inside a part is an ordinary name.
    Write("a..b", R"({"kind": "scene", "objects": []})");
    // An empty "objects" array is a valid scene, unlike a missing one.
    EXPECT_NE(SceneManager::LoadScene("a..b"), nullptr);
}

}  // namespace
}  // namespace engine::test
