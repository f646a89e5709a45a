/*
 * Checks how ResourcesMa finds assets in its different load modes, using files and bundles that
 * each test writes through the fixture. A test picks the mode in the static loadType, then
 * compares three outlets of a load: the returned pointer, what the callback receives and what the
 * log holds. Bundle tests also look into the static tables: globalPathABDic leads from an asset
 * path to its bundle, while memoryABNameDic and allObjectDic hold what is loaded now. Asynchronous
 * loads deliver only when Step advances the engine, so the tests check the state before and after
 * it.
 */
#include <gtest/gtest.h>

#include "Engine/Assets/Resources.h"
#include "Engine/Assets/TextAsset.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture.h"
#include "TessorCode/Resources/ResourcesMa.h"
#include "Tests/TessorCode/Resources/ResourceFixture.h"

namespace Tessor::test {

using engine::LogType;
using engine::TextAsset;
using PD::ELoadType;

// Load in each mode: what it returns, what it logs, what the callback gets.
TEST_F(ResourceTest, LoadInEveryModeReportsMissesWithPathAndModeName) {
    WriteResource("Texts/Hello.txt", "hello");
    struct Case {
        ELoadType mode;
        std::string path;
        bool found;
        std::string error;  // expected error text ("" = none)
    };
    // AB mode is absent because it throws instead of reporting a miss; the next test covers it.
    // The value 7 lies outside the named modes, and the message then shows the bare number.
    const Case cases[] = {
        {ELoadType::Resource, "Texts/Hello.txt", true, ""},  // extension cut
        {ELoadType::Resource, "Texts/Hello", true, ""},
        {ELoadType::Resource, "Texts/Missing", false, "资源没有找到:Texts/Missing Resource"},
        {ELoadType::Resource, ".hidden", false, "资源没有找到:.hidden Resource"},  // leading dot kept
        {ELoadType::Editor, "Texts/Hello", false, "资源没有找到:Texts/Hello Editor"},
        {ELoadType::TestAB, "Texts/Hello", false, "资源没有找到:Texts/Hello TestAB"},
        {static_cast<ELoadType>(7), "Texts/Hello", false, "资源没有找到:Texts/Hello 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " in mode " + PD::ToString(c.mode));
        // Without this a message from an earlier case could satisfy the check, or spoil the zero
        // error count of a case that succeeds.
        log->Clear();
        ResourcesMa::loadType = c.mode;
        int calls = 0;
        TextAsset* got = nullptr;
        TextAsset* result = ResourcesMa::Load<TextAsset>(c.path, [&](TextAsset* t) {
            ++calls;
            got = t;
        });
        EXPECT_EQ(result != nullptr, c.found);
        // got keeps the value of the last callback, which has to agree with the return value on a
        // hit and on a miss.
        EXPECT_EQ(got, result);
        if (c.found) {
            EXPECT_EQ(result->text(), "hello");
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(log->Count(LogType::Error), 0);
        } else {
            EXPECT_TRUE(log->Contains(c.error, LogType::Error));
            // TestAB reports an unregistered path to the callback twice (its lookup, then Load).
            EXPECT_EQ(calls, c.mode == ELoadType::TestAB ? 2 : 1);
        }
    }
    EXPECT_TRUE(log->Contains("7", LogType::Error));
}

TEST_F(ResourceTest, AbModeThrowsNotImplemented) {
    ResourcesMa::loadType = ELoadType::AB;
    try {
        ResourcesMa::Load<TextAsset>("Texts/Hello");
        // Reached only if Load returns. The try block is used so that the message text can be
        // checked as well as the type.
        FAIL() << "no exception";
    } catch (const NotImplementedException& e) {
        EXPECT_STREQ(e.what(), "没有实现AB包加载方式");
    }
}

TEST_F(ResourceTest, LoadWithInstantiateReturnsCopyAtOrigin) {
    WriteResource("Prefabs/Box.json",
                  R"({"kind": "template", "objects": [{"id": 1, "name": "Box",
                      "transform": {"position": [1, 2, 3]}}]})");
    engine::SceneObject* seen = nullptr;
    // The true argument asks for an instance instead of the loaded template itself.
    auto* copy = ResourcesMa::Load<engine::SceneObject>("Prefabs/Box", true,
                                                        [&](engine::SceneObject* o) { seen = o; });
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(seen, copy);
    auto* original = engine::Resources::Load<engine::SceneObject>("Prefabs/Box");
    ASSERT_NE(original, nullptr);
    EXPECT_NE(copy, original);
    // The template sits at (1, 2, 3). The copy is moved to zero, and the next check shows that
    // this did not write through to the shared template.
    EXPECT_EQ(copy->transform()->position(), engine::Vector3::zero);
    EXPECT_EQ(original->transform()->position(), engine::Vector3(1, 2, 3));
}

TEST_F(ResourceTest, TestAbFindsRegisteredAssetsIgnoringCase) {
    WriteBundle("sounds", {{"Sounds/Shot.txt", "bang"}});
    ResourcesMa::loadType = ELoadType::TestAB;
    engine::AssetBundle* bundle = ResourcesMa::LoadAB("sounds");
    ASSERT_NE(bundle, nullptr);
    engine::Object* asset = bundle->LoadAssetObject("sounds/shot.txt");
    ASSERT_NE(asset, nullptr);
    // Registers the asset by hand under a lower-case path, so the load below can be answered from
    // the tables.
    ResourcesMa::AddObject("sounds", "sounds/shot.txt", asset);

    // Differs from the registered path in the case of both the folder and the extension, and still
    // has to match.
    auto* t = ResourcesMa::Load<TextAsset>("Sounds/Shot.TXT");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(), "bang");
    // Still one entry: the lookup with different case did not add a second path for the same
    // asset.
    EXPECT_EQ(ResourcesMa::memoryABNameDic.at("sounds").pathList,
              std::vector<std::string>{"sounds/shot.txt"});
    EXPECT_EQ(log->Count(LogType::Error), 0);
}

TEST_F(ResourceTest, DeleteMemoryAbDestroysAssetsAndKeepsTheWayBack) {
    WriteBundle("ui", {{"ui/a.txt", "A"}, {"ui/b.txt", "B"}});
    ResourcesMa::loadType = ELoadType::TestAB;
    // The Ref handles let the test ask whether the assets were destroyed, which a plain pointer
    // could not tell.
    engine::Ref<engine::Object> a(ResourcesMa::LoadAB("ui", "ui/a.txt"));
    engine::Ref<engine::Object> b(ResourcesMa::LoadAB("ui", "ui/b.txt"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(ResourcesMa::memoryABNameDic.at("ui").pathList,
              (std::vector<std::string>{"ui/a.txt", "ui/b.txt"}));

    ResourcesMa::DeleteMemoryAB("nothing-here");  // not in memory: no change
    // One entry for each of the two loaded assets, a and b.
    EXPECT_EQ(ResourcesMa::allObjectDic.size(), 2u);

    ResourcesMa::DeleteMemoryAB("ui");
    EXPECT_TRUE(a.IsNull());
    EXPECT_TRUE(b.IsNull());
    EXPECT_TRUE(ResourcesMa::allObjectDic.empty());
    EXPECT_TRUE(ResourcesMa::memoryABNameDic.empty());
    // Deleting empties the tables of loaded things but leaves this path entry, which the load
    // below needs to find the bundle.
    EXPECT_EQ(ResourcesMa::globalPathABDic.at("ui/a.txt"), "ui");

    // The path is still known: the next load takes the bundle in again.
    auto* again = ResourcesMa::Load<TextAsset>("UI/A.txt");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text(), "A");
    // Only the requested asset is registered again; ui/b.txt stays out until something asks for
    // it.
    EXPECT_EQ(ResourcesMa::memoryABNameDic.at("ui").pathList, std::vector<std::string>{"ui/a.txt"});
}

TEST_F(ResourceTest, TestAbAsyncBundleLoadDeliversAfterwards) {
    WriteBundle("fx", {{"fx/spark.txt", "spark"}});
    ResourcesMa::loadType = ELoadType::TestAB;
    // The path has to be known beforehand, since this entry is what tells the load which bundle to
    // open.
    ResourcesMa::globalPathABDic["fx/spark.txt"] = "fx";
    ResourcesMa::isResourcesAsync = true;
    std::vector<TextAsset*> got;
    EXPECT_EQ(ResourcesMa::Load<TextAsset>("fx/spark.txt", [&](TextAsset* t) { got.push_back(t); }), nullptr);
    ASSERT_EQ(got.size(), 1u);  // Load's own report of "not found yet"
    EXPECT_EQ(got[0], nullptr);
    Step(3);
    // Two calls in total: null during Load, then the asset once the bundle is in.
    ASSERT_EQ(got.size(), 2u);
    ASSERT_NE(got[1], nullptr);
    EXPECT_EQ(got[1]->text(), "spark");
}

TEST_F(ResourceTest, BundleThatIsNotAZipFailsCleanly) {
    WriteFile(bundleDir / "broken", "this is not a zip file");
    ResourcesMa::loadType = ELoadType::TestAB;
    EXPECT_EQ(ResourcesMa::LoadAB("broken"), nullptr);
    // The overload that also names an asset must stop at the bad bundle as well.
    EXPECT_EQ(ResourcesMa::LoadAB("broken", "x.txt"), nullptr);
    // A bundle that failed to open must leave no entry, or later loads would take it for one in
    // memory.
    EXPECT_TRUE(ResourcesMa::memoryABNameDic.empty());
    EXPECT_GE(log->Count(LogType::Error), 1);

    // Drops the errors of the synchronous attempts, so the message checked below comes from the
    // asynchronous one.
    log->Clear();
    auto op = ResourcesMa::LoadABAsync("broken");
    Step(3);
    // A failed load still finishes, so code waiting on the operation is not left hanging.
    EXPECT_TRUE(op.isDone());
    EXPECT_TRUE(log->Contains("加载出错: " + ResourcesMa::TestABPath + "broken", LogType::Error));
    EXPECT_TRUE(ResourcesMa::memoryABNameDic.empty());
}

TEST_F(ResourceTest, AsyncResourceLoadCompletesOnALaterPhysicsStep) {
    WriteResource("Texts/Hello.txt", "hello");
    std::vector<std::string> events;
    ResourcesMa::ResourceLoadAsync<TextAsset>(
        "Texts/Hello", [&](TextAsset* t) { events.push_back(t ? t->text() : "null"); });
    ResourcesMa::ResourceLoadAsync<TextAsset>("Texts/Missing",
                                              [&](TextAsset* t) { events.push_back(t ? "x" : "missing"); });
    // The file exists but is a text asset. Asking for a Sprite gives null and a conversion error,
    // not the "not found" message.
    ResourcesMa::ResourceLoadAsync<engine::Sprite>(
        "Texts/Hello", [&](engine::Sprite* s) { events.push_back(s ? "x" : "wrong"); });
    EXPECT_TRUE(events.empty());  // never in the starting call
    // Frames of 0.02 s are long enough to bring on the physics steps that deliver the results.
    for (int i = 0; i < 4; ++i) Step(1, 0.02f);
    // The callbacks come in the order the loads were started, and the two failures do not hold up
    // the rest.
    EXPECT_EQ(events, (std::vector<std::string>{"hello", "missing", "wrong"}));
    EXPECT_TRUE(log->Contains("资源没有找到:Texts/Missing Resource", LogType::Error));
    EXPECT_TRUE(log->Contains("转换: Sprite错误", LogType::Error));
}

// The load finished, then the asset was unloaded before the physics step that
// delivers it: the callback gets null and the miss is reported, never the freed asset.
TEST_F(ResourceTest, AsyncLoadWhoseAssetIsUnloadedBeforeDeliveryGivesNull) {
    WriteResource("Texts/Hello.txt", "hello");
    // Round 0 drops the asset through the sweep for unused assets, round 1 by unloading it
    // explicitly. A finished load that is not yet delivered protects it from neither.
    for (int byName = 0; byName < 2; ++byName) {
        std::vector<std::string> events;
        ResourcesMa::ResourceLoadAsync<TextAsset>(
            "Texts/Hello", [&](TextAsset* t) { events.push_back(t ? t->text() : "null"); });
        // A frame of 5 ms is shorter than a physics step, which opens the gap between the load
        // finishing and its delivery.
        Step(1, 0.005f);  // the engine load is done, no physics step yet
        ASSERT_TRUE(events.empty());
        if (byName) {
            engine::Resources::UnloadAsset(engine::Resources::Load<TextAsset>("Texts/Hello"));
        } else {
            engine::Resources::UnloadUnusedAssets();
        }
        for (int i = 0; i < 3; ++i) Step(1, 0.02f);
        EXPECT_EQ(events, (std::vector<std::string>{"null"}));
        EXPECT_TRUE(log->Contains("资源没有找到:Texts/Hello Resource", LogType::Error));
    }
}

TEST_F(ResourceTest, LoadSpriteWithMissingAtlasGivesNothing) {
    EXPECT_EQ(ResourcesMa::LoadSprite<engine::Sprite>("UI/NoAtlas", "icon"), nullptr);
    int calls = 0;
    ResourcesMa::LoadSpriteAsync<engine::Sprite>("UI/NoAtlas", "icon", [&](engine::Sprite* s) {
        ++calls;
        EXPECT_EQ(s, nullptr);
    });
    // No Step was made, so a missing atlas is reported inside the call even by the asynchronous
    // variant.
    EXPECT_EQ(calls, 1);  // before LoadSpriteAsync returned
    EXPECT_TRUE(log->Contains("资源没有找到:UI/NoAtlas Resource", LogType::Error));
}

namespace {

// An atlas of two sprites over a 64x32 image, beside it in the same folder.
const char* kAtlas = R"({"kind": "spriteatlas", "texture": "icons.png", "pixelsPerUnit": 50,
  "sprites": [{"name": "start", "rect": [0, 0, 32, 32]},
              {"name": "stop", "rect": [32, 0, 32, 32], "pivot": [0, 1], "border": [2, 2, 2, 2]},
              {"name": "outside", "rect": [48, 0, 32, 32]}]})";

// Gives the bytes of a real PNG of the wanted size; the tests rely on its dimensions, not on its
// pixels.
std::string Png(int w, int h) {
    engine::Texture2D tex(w, h);
    auto bytes = tex.EncodeToPNG();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST_F(ResourceTest, LoadSpriteTakesTheNamedSpriteOfAnAtlas) {
    WriteResource("UI/Icons.json", kAtlas);
    WriteResource("UI/icons.png", Png(64, 32));
    // The same atlas goes into a bundle under lower-case names, so both modes can run the same
    // checks.
    WriteBundle("ui", {{"ui/icons.json", kAtlas}, {"ui/icons.png", Png(64, 32)}});
    struct Case {
        ELoadType mode;
        const char* path;
    };
    for (Case c : {Case{ELoadType::Resource, "UI/Icons"}, Case{ELoadType::TestAB, "ui/icons.json"}}) {
        SCOPED_TRACE(c.path);
        ResourcesMa::loadType = c.mode;
        // Only the atlas path is registered. The image is found through the atlas, as a file
        // beside it in the bundle.
        if (c.mode == ELoadType::TestAB) ResourcesMa::globalPathABDic["ui/icons.json"] = "ui";
        auto* stop = ResourcesMa::LoadSprite<engine::Sprite>(c.path, "stop");
        ASSERT_NE(stop, nullptr);
        EXPECT_EQ(stop->name(), "stop");
        // The expected numbers come from the "stop" entry of kAtlas: rect [32, 0, 32, 32], pivot
        // [0, 1] and a border of 2 on each side.
        EXPECT_EQ(stop->rect().x, 32.0f);
        EXPECT_EQ(stop->rect().width, 32.0f);
        EXPECT_EQ(stop->pivotNormalized().y, 1.0f);
        EXPECT_EQ(stop->border().x, 2.0f);
        EXPECT_EQ(stop->pixelsPerUnit(), 50.0f);
        ASSERT_NE(stop->texture(), nullptr);
        // The sprite refers to the whole 64-pixel image and not to a cut-out 32 pixels wide.
        EXPECT_EQ(stop->texture()->width(), 64);

        engine::Sprite* got = nullptr;
        ResourcesMa::LoadSpriteAsync<engine::Sprite>(c.path, "start", [&](engine::Sprite* s) { got = s; });
        // Checked without a Step: here the callback has already run when LoadSpriteAsync returns.
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->texture(), stop->texture());  // one texture for the atlas
        EXPECT_EQ(ResourcesMa::LoadSprite<engine::Sprite>(c.path, "missing"), nullptr);
        // Its rect starts at x = 48 and is 32 wide, so it ends at 80, past the image width of 64.
        // The other sprites of the atlas load regardless.
        EXPECT_EQ(ResourcesMa::LoadSprite<engine::Sprite>(c.path, "outside"),
                  nullptr);  // rect beyond the image
    }
    EXPECT_TRUE(log->Contains("sprite outside is not made", LogType::Error));
}

TEST_F(ResourceTest, BrokenAtlasFilesSayWhy) {
    struct Case {
        const char* json;
        const char* error;
    };
    // In order: no texture given, a texture path that leaves the folder, a texture file that does
    // not exist, and a rect with one number instead of four.
    const Case cases[] = {
        {R"({"kind": "spriteatlas", "sprites": []})", "/texture: a file name beside the atlas is required"},
        {R"({"kind": "spriteatlas", "texture": "../secret.png"})", "/texture: a file name beside the atlas"},
        {R"({"kind": "spriteatlas", "texture": "none.png"})", "/texture: cannot read"},
        {R"({"kind": "spriteatlas", "texture": "a.png", "sprites": [{"name": "x", "rect": [1]}]})",
         "malformed sprite atlas value"},
    };
    // Only the last case names this image. It has to exist there, so that loading gets past the
    // texture and fails on the rect.
    WriteResource("UI/a.png", Png(4, 4));
    int i = 0;
    for (const Case& c : cases) {
        // A new name for each case keeps a result remembered from an earlier file from answering
        // for this one.
        const std::string name = "UI/Broken" + std::to_string(i++);
        WriteResource(name + ".json", c.json);
        log->Clear();
        EXPECT_EQ(ResourcesMa::LoadSprite<engine::Sprite>(name, "x"), nullptr) << c.json;
        EXPECT_TRUE(log->Contains(c.error, LogType::Error)) << c.json;
    }
}

TEST_F(ResourceTest, CorruptBundleEntryNamesTheBundleAndTheEntry) {
    WriteCorruptBundle("ui", "texts/bad.txt");
    ResourcesMa::loadType = ELoadType::TestAB;
    // The key is in lower case while the load below uses mixed case; the message is expected to
    // name the entry in lower case.
    ResourcesMa::globalPathABDic["texts/bad.txt"] = "ui";
    EXPECT_EQ(ResourcesMa::Load<TextAsset>("Texts/Bad.txt"), nullptr);
    int named = 0;
    // Counts matching lines instead of using Contains, because the corrupt entry must be reported
    // exactly once.
    for (const auto& l : log->lines())
        named += l.text.find("The asset bundle ui has a corrupt entry texts/bad.txt") != std::string::npos;
    EXPECT_EQ(named, 1);
}

}  // namespace Tessor::test
