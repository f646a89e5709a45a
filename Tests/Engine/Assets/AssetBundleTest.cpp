/*
 * Checks zip-backed bundles from file to typed object: opening, name lookup, loading at once or
 * over frames, unloading, and dependency lists from a manifest. A test packs its archive into the
 * fixture's data folder, opens it through LoadFromFile or the async form, then compares returned
 * objects and the captured log. The table of loaded bundles outlives a single call, so the exact
 * comparisons against it depend on the fixture's TearDown having emptied it after the previous
 * test.
 */
#include "Engine/Assets/AssetBundleManifest.h"
#include "Engine/Assets/TextAsset.h"
#include "Tests/Engine/Assets/AssetTestSupport.h"

namespace engine::test {

namespace {

class AssetBundleTest : public AssetTest {
protected:
    // The entries differ in depth, extension and letter case, and the lookups depend on that. The
    // returned path has no extension, and its last part is the bundle name the tests expect.
    std::string MakeUiBundle() {
        return WriteZip("AssetBundles/ui", {{"Assets/Prefabs/UI/UIStart.txt", "start"},
                                            {"assets/sounds/Shot.bytes", "bang"},
                                            {"Readme.TXT", "read me"}});
    }
};

}  // namespace

TEST_F(AssetBundleTest, ListsLowerCaseNamesAndLoadsIgnoringCase) {
    AssetBundle* b = AssetBundle::LoadFromFile(MakeUiBundle());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name(), "ui");
    // The list is sorted after lower-casing, not in archive order: the map in WriteZip adds
    // "Readme.TXT" before "assets/sounds/Shot.bytes", because capitals sort first in bytes.
    EXPECT_EQ(b->GetAllAssetNames(), (std::vector<std::string>{"assets/prefabs/ui/uistart.txt",
                                                               "assets/sounds/shot.bytes", "readme.txt"}));
    // Full path, path without extension, file name, bare name: any case.
    for (const char* name :
         {"assets/prefabs/ui/uistart.txt", "ASSETS/Prefabs/UI/UIStart", "UIStart.TXT", "uistart"}) {
        EXPECT_TRUE(b->Contains(name)) << name;
        auto* t = b->LoadAsset<TextAsset>(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_EQ(t->text(), "start");
        // Lookup folds case, but the object's name keeps the spelling in the archive.
        EXPECT_EQ(t->name(), "UIStart");
    }
    // Two spellings of one entry must give one object, not two copies.
    EXPECT_EQ(b->LoadAsset<TextAsset>("uistart"), b->LoadAsset<TextAsset>("Assets/Prefabs/UI/UIStart.txt"));
    // A path that starts midway matches nothing; a lookup needs the full path or just the file
    // name.
    EXPECT_FALSE(b->Contains("prefabs/ui/uistart"));
    EXPECT_EQ(b->LoadAsset<TextAsset>("nothing"), nullptr);
    // .txt, .bytes and .TXT all count as text, so the extension is matched without regard to case.
    EXPECT_EQ(b->LoadAllAssets(rttr::type::get<TextAsset>()).size(), 3u);
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles(), (std::vector<AssetBundle*>{b}));
    // Opening a path whose bundle is still loaded returns that bundle.
    EXPECT_EQ(AssetBundle::LoadFromFile(dataDir + "/AssetBundles/ui"), b);
}

TEST_F(AssetBundleTest, MissingFileOrNotAZipGivesOneErrorAndNull) {
    std::string notZip = WriteFile("AssetBundles/broken", "this is not a zip file");
    struct Case {
        std::string path, message;
    } cases[] = {{dataDir + "/AssetBundles/none", "Unable to open asset bundle file"},
                 {notZip, "not a valid zip archive"}};
    for (const Case& c : cases) {
        // Clearing per case lets size() == 1 prove a single line of whatever type, not just a
        // single error.
        log->Clear();
        EXPECT_EQ(AssetBundle::LoadFromFile(c.path), nullptr);
        EXPECT_EQ(log->size(), 1u);
        EXPECT_TRUE(log->Contains(c.message, LogType::Error)) << c.path;
        EXPECT_TRUE(log->Contains(c.path));
    }
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetBundleTest, AsyncLoadsFinishOnALaterFrame) {
    auto op = AssetBundle::LoadFromFileAsync(MakeUiBundle());
    auto bad = AssetBundle::LoadFromFileAsync(dataDir + "/AssetBundles/none");
    EXPECT_FALSE(op.isDone());
    Step(1);
    ASSERT_TRUE(op.isDone());
    AssetBundle* b = op.result().value();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(bad.failed());
    EXPECT_EQ(log->Count(LogType::Error), 1);

    auto asset = b->LoadAssetAsync<TextAsset>("shot");
    EXPECT_FALSE(asset.isDone());
    Step(1);
    ASSERT_TRUE(asset.isDone());
    ASSERT_NE(asset.result().value(), nullptr);
    EXPECT_EQ(asset.result().value()->text(), "bang");
}

TEST_F(AssetBundleTest, UnloadFalseKeepsAssetsUnloadTrueDestroysThem) {
    AssetBundle* b = AssetBundle::LoadFromFile(MakeUiBundle());
    ASSERT_NE(b, nullptr);
    Ref<TextAsset> kept(b->LoadAsset<TextAsset>("uistart"));
    // The raw pointer may not be used once the bundle is unloaded, so this Ref reports its end.
    Ref<AssetBundle> bundleRef(b);
    b->Unload(false);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    Step(1);
    EXPECT_TRUE(bundleRef.IsNull());
    ASSERT_FALSE(kept.IsNull());
    EXPECT_EQ(kept->text(), "start");

    // Loading the file again makes a new bundle; its assets are new objects.
    AssetBundle* again = AssetBundle::LoadFromFile(dataDir + "/AssetBundles/ui");
    ASSERT_NE(again, nullptr);
    Ref<TextAsset> fresh(again->LoadAsset<TextAsset>("uistart"));
    // The kept asset is still alive here, so its address cannot have been reused and unequal
    // pointers do prove a new object.
    EXPECT_NE(fresh.TryGet(), kept.TryGet());
    again->Unload(true);
    EXPECT_TRUE(fresh.IsNull());
    EXPECT_FALSE(kept.IsNull());
    // Assets left by Unload(false) are reclaimed once nothing holds them.
    std::weak_ptr<ObjectLife> life = kept.lifeBlock();
    kept.Reset();
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(life.expired() || life.lock()->object == nullptr);
}

TEST_F(AssetBundleTest, ManifestGivesBundlesAndTransitiveDependencies) {
    // The graph has a cycle, ui to common and back to ui, so a walk that did not remember visited
    // bundles would not end.
    std::string manifest = R"({"kind": "bundlemanifest", "bundles": {
        "ui": {"dependencies": ["common", "fonts"]}, "fonts": {"dependencies": ["common"]},
        "common": {"dependencies": ["ui"]}, "levels": {}}})";
    AssetBundle* b = AssetBundle::LoadFromFile(
        WriteZip("AssetBundles/StandaloneWindows", {{"AssetBundleManifest.json", manifest}}));
    ASSERT_NE(b, nullptr);
    auto* m = b->LoadAsset<AssetBundleManifest>("AssetBundleManifest");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetAllAssetBundles(), (std::vector<std::string>{"common", "fonts", "levels", "ui"}));
    // Dependencies come before the bundle that needs them. From ui, common leads back to ui, which
    // is skipped, so common is listed; fonts then adds itself.
    EXPECT_EQ(m->GetAllDependencies("ui"), (std::vector<std::string>{"common", "fonts"}));
    // From fonts the walk goes to common, then ui, whose own dependencies are already visited. So
    // ui is listed first, then common.
    EXPECT_EQ(m->GetAllDependencies("fonts"), (std::vector<std::string>{"ui", "common"}));
    EXPECT_TRUE(m->GetAllDependencies("levels").empty());
    EXPECT_TRUE(m->GetAllDependencies("unknown").empty());
}

}  // namespace engine::test
