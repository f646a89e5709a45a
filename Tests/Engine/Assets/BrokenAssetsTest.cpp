// Asset files that exist but cannot be used: one error each, naming the file.
#include <gtest/gtest.h>

#include "Engine/Assets/DataAsset.h"
#include "Engine/Assets/TextAsset.h"
#include "Engine/Core/Scene.h"
#include "Engine/Serialize/SceneFile.h"
#include "Tests/Engine/Assets/AssetTestSupport.h"

namespace engine::test {
namespace {

// Connects scene files to Resources: a template path in a scene is resolved by
// Resources::LoadObject, so a bad file is reported through both layers. The resolver is static
// state, so TearDown clears it before the data folder goes.
class BrokenAssetsTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        SceneFile::SetAssetResolver(
            [](const std::string& path, rttr::type wanted) { return Resources::LoadObject(path, wanted); });
    }
    void TearDown() override {
        SceneFile::SetAssetResolver(nullptr);
        AssetTest::TearDown();
    }
};

TEST_F(BrokenAssetsTest, TruncatedTemplatePlacedThreeTimesGivesOneErrorWithLineAndColumn) {
    std::string file = WriteResource("Prefabs/Crate.json", "{\"kind\": \"template\",\n \"objects\": [\n");
    Scene* s = SceneFile::LoadScene(R"({"kind": "scene", "objects": [
        {"template": "Prefabs/Crate"}, {"template": "Prefabs/Crate"}, {"template": "Prefabs/Crate"},
        {"template": "Prefabs/Missing"}]})",
                                    "level");
    // Templates that cannot be placed do not make the scene itself fail.
    ASSERT_NE(s, nullptr);
    // Three uses of the broken file share one error, and the missing template adds the second.
    EXPECT_EQ(log->Count(LogType::Error), 2);
    EXPECT_TRUE(log->Contains(file + ": malformed JSON at line 3, column 1", LogType::Error));
    // A file that is really missing still says so.
    EXPECT_TRUE(
        log->Contains("level: /objects/3/template: template 'Prefabs/Missing' not found", LogType::Error));
    EXPECT_FALSE(log->Contains("template 'Prefabs/Crate' not found"));

    // Mended on disk, it loads on the next use.
    log->Clear();
    // The earlier failure must not be remembered past a change of the file, or this load would
    // still give null.
    WriteResource("Prefabs/Crate.json", R"({"kind": "template", "objects": [{"name": "Crate"}]})");
    EXPECT_NE(Resources::Load<SceneObject>("Prefabs/Crate"), nullptr);
    EXPECT_EQ(log->Count(LogType::Error), 0);
}

TEST_F(BrokenAssetsTest, UnparsableDataAssetGivesOneErrorWhileATextReadStillWorks) {
    std::string file = WriteResource("AudioConfig.json", "[");
    EXPECT_EQ(Resources::Load<DataAsset>("AudioConfig"), nullptr);
    // The repeat gives null again but adds no second error.
    EXPECT_EQ(Resources::Load<DataAsset>("AudioConfig"), nullptr);
    EXPECT_EQ(log->Count(LogType::Error), 1);
    EXPECT_TRUE(log->Contains(file + ": malformed JSON at line 1, column 2", LogType::Error));
    // As text the same file is fine.
    EXPECT_NE(Resources::Load<TextAsset>("AudioConfig"), nullptr);
    EXPECT_EQ(log->Count(LogType::Error), 1);
}

TEST_F(BrokenAssetsTest, BundleEntriesAboveTheLimitAreRefusedWithOneError) {
    // The limit is static and starts at 256 * 1048576 = 268435456 bytes. This also shows that no
    // earlier test left it changed.
    EXPECT_EQ(AssetBundle::entrySizeLimit(), 256ull << 20);
    std::string big(4096, 'a');  // packs to a few bytes
    std::string zip = WriteZip("bundles/big.ab", {{"big.txt", big}, {"small.txt", "ok"}});
    AssetBundle* b = AssetBundle::LoadFromFile(zip);
    ASSERT_NE(b, nullptr);
    // One byte below the 4096 of big.txt. The bundle is already open, so the limit has to apply
    // when an entry is read, not when the archive is opened.
    AssetBundle::SetEntrySizeLimit(4095);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(b->ReadEntry("big.txt", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(b->LoadAsset<TextAsset>("big"), nullptr);
    EXPECT_NE(b->LoadAsset<TextAsset>("small"), nullptr);
    // Put back before the remaining checks, because the limit would otherwise carry over to later
    // tests.
    AssetBundle::SetEntrySizeLimit(AssetBundle::kDefaultEntrySizeLimit);
    // One error for the refused ReadEntry and one for the refused LoadAsset; small.txt adds none.
    EXPECT_EQ(log->Count(LogType::Error), 2);
    EXPECT_TRUE(log->Contains("Asset bundle " + zip + ": entry 'big.txt' unpacks to more than 4095 bytes",
                              LogType::Error));
    // A refusal is not remembered: the same open bundle gives the entry once the limit allows it.
    EXPECT_TRUE(b->ReadEntry("big.txt", bytes));
    EXPECT_EQ(bytes.size(), big.size());
}

}  // namespace
}  // namespace engine::test
