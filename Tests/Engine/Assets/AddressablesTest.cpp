/*
 * Loads text assets through catalog keys and checks what comes back, from the resources folder and
 * from a bundle archive. SetUp writes the asset files and a catalog that maps keys to them, so a
 * test only has to name a key. An asynchronous load is started, one frame is stepped, and then its
 * result or error is read. Failed loads are expected to carry the key in their message, and loaded
 * assets to be counted by hold until released.
 */
#include "Engine/Assets/TextAsset.h"
#include "Tests/Engine/Assets/AssetTestSupport.h"

namespace engine::test {

namespace {

class AddressablesTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        WriteResource("Prefabs/UI/UIStart.txt", "from resources");
        WriteZip("Addressables/Bundles/ui", {{"ui/Icon.txt", "from bundle"}});
        // An entry may be an object or a plain string; the string form names a resource path.
        // Bundle paths start from the Addressables folder. The asset "ui/icon.txt" differs in case
        // from the archive's "ui/Icon.txt" and must still be found.
        WriteFile("Addressables/catalog.json", R"({"entries": {
            "Prefabs/UI/UIStart.prefab": {"resource": "Prefabs/UI/UIStart"},
            "short": "Prefabs/UI/UIStart",
            "UI/Icon.png": {"bundle": "Bundles/ui", "asset": "ui/icon.txt"},
            "gone": {"resource": "Prefabs/Missing"},
            "escape": {"bundle": "../outside", "asset": "x"}}})");
    }
};

}  // namespace

TEST_F(AddressablesTest, KeysResolveToResourcesAndBundlesOnALaterFrame) {
    auto fromResources = Addressables::LoadAssetAsync<TextAsset>("Prefabs/UI/UIStart.prefab");
    auto fromBundle = Addressables::LoadAssetAsync<TextAsset>("UI/Icon.png");
    // Even a resource that could be read at once must not complete inside the call that asks for
    // it.
    EXPECT_FALSE(fromResources.isDone());
    Step(1);
    ASSERT_TRUE(fromResources.isDone());
    ASSERT_FALSE(fromResources.failed()) << fromResources.error();
    EXPECT_EQ(fromResources.result().value()->text(), "from resources");
    EXPECT_EQ(fromResources.result().value(), Resources::Load<TextAsset>("Prefabs/UI/UIStart"));
    ASSERT_FALSE(fromBundle.failed()) << fromBundle.error();
    EXPECT_EQ(fromBundle.result().value()->text(), "from bundle");

    auto* viaShort = Addressables::LoadAsset<TextAsset>("short");
    EXPECT_EQ(viaShort, fromResources.result().value());
    // One hold comes from the asynchronous load and one from the load by the short key, since both
    // keys lead to the same asset. The plain Resources::Load above adds none, and each hold needs
    // its own Release.
    EXPECT_EQ(Addressables::HoldCount(viaShort), 2);
    Addressables::Release(viaShort);
    Addressables::Release(viaShort);
    EXPECT_EQ(Addressables::HoldCount(viaShort), 0);
    // The catalog's escaping entry was dropped with a warning; nothing failed.
    EXPECT_EQ(log->Count(LogType::Error), 0);
    EXPECT_TRUE(log->Contains("key 'escape': bundle path must stay inside", LogType::Warning));
}

TEST_F(AddressablesTest, FailuresNameTheKey) {
    // The key "gone" is listed twice to check two parts of one message. The lower-case key shows
    // that catalog keys, unlike asset names inside a bundle, are matched by exact case.
    struct Case {
        std::string key, message;
    } cases[] = {{"Prefabs/UI/UIStart", "unknown key 'Prefabs/UI/UIStart'"},
                 {"prefabs/ui/uistart.prefab", "unknown key"},
                 {"gone", "key 'gone': no "},
                 {"gone", " at Resources/Prefabs/Missing"},
                 {"escape", "unknown key 'escape'"}};
    for (const Case& c : cases) {
        auto op = Addressables::LoadAssetObjectAsync(c.key);
        Step(1);
        ASSERT_TRUE(op.isDone()) << c.key;
        EXPECT_TRUE(op.failed()) << c.key;
        EXPECT_NE(op.error().find(c.message), std::string::npos) << op.error();
    }
    // Emptied so that the count below covers only the synchronous load, which reports failure as
    // null plus one logged error.
    log->Clear();
    EXPECT_EQ(Addressables::LoadAsset<TextAsset>("nope"), nullptr);
    EXPECT_EQ(log->Count(LogType::Error), 1);
    EXPECT_TRUE(log->Contains("unknown key 'nope'"));
}

TEST_F(AddressablesTest, MissingCatalogFailsClearly) {
    std::filesystem::remove(dataDir + "/Addressables/catalog.json");
    // The file has to be gone before the reload; otherwise "short" would resolve as in the first
    // test.
    Addressables::ReloadCatalog();
    auto op = Addressables::LoadAssetAsync<TextAsset>("short");
    Step(1);
    EXPECT_TRUE(op.failed());
    EXPECT_NE(op.error().find("no addressable catalog at"), std::string::npos) << op.error();
}

}  // namespace engine::test
