/*
 * Covers loading by path from the Resources folder: which file and loader a requested type
 * selects, when a repeated load returns the same object, how assets are released, and how async
 * loads line up with frames. A test writes files first, loads them by a path without extension,
 * then checks the object and the log. A small record and an asset type are registered with RTTR
 * here, so data files and custom loaders can be tried without types from other engine areas.
 * Loaded assets sit in a shared store that the fixture empties after the test.
 */
#include "Engine/Reflect/AutoRegistration.h"

#include <chrono>

#include "Engine/Assets/DataAsset.h"
#include "Engine/Assets/TextAsset.h"
#include "Tests/Engine/Assets/AssetTestSupport.h"

namespace {

// The initial values matter: a property that the JSON leaves out keeps them.
struct TestRecord {
    int hp = 1;
    std::string title = "none";
    float speed = 0.5f;
    std::vector<int> ids;
};

// A stand-in for an asset kind of another engine area.
class TestClip : public engine::Object {
    // Tells RTTR about the base class, so that a TestClip seen as an Object can still be
    // recognised by its real type.
    RTTR_ENABLE(engine::Object)
public:
    size_t length = 0;
};

}  // namespace

// Runs during static initialisation, before main. The names given here are what a data file writes
// in "type". With as_raw_ptr the constructor yields a plain TestRecord pointer instead of RTTR's
// default shared_ptr.
RTTR_REGISTRATION {
    rttr::registration::class_<TestRecord>("AssetsTest.TestRecord")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("hp", &TestRecord::hp)
        .property("title", &TestRecord::title)
        .property("speed", &TestRecord::speed)
        .property("ids", &TestRecord::ids);
    rttr::registration::class_<TestClip>("AssetsTest.TestClip");
}

namespace engine::test {

namespace {

// Two tests call this, so one process may register the same extension twice. The clip's length is
// simply the byte count of its file, which makes the expected values easy to work out.
void RegisterTestClipLoader() {
    Resources::RegisterLoader({".tclip"}, rttr::type::get<TestClip>(),
                              [](const std::string&, const std::vector<uint8_t>& bytes) {
                                  auto c = std::make_unique<TestClip>();
                                  c->length = bytes.size();
                                  return c;
                              });
}

}  // namespace

using ResourcesTest = AssetTest;

TEST_F(ResourcesTest, TextKindsKeepTextAndExactBytes) {
    // The explicit length keeps the zero byte in the middle; without it the string would end after
    // "a". The last byte, 0xff, is not valid UTF-8.
    const std::string binary("a\0b\xff", 4);
    struct Case {
        std::string file, content, path;
    } cases[] = {{"Texts/readme.txt", "hello 世界", "Texts/readme"},
                 {"Texts/blob.bytes", binary, "Texts/blob"},
                 {"Tables/items.csv", "id,name\n1,gun\n", "Tables/items"},
                 {"Texts/plain.json", "{\"a\": 1}", "Texts/plain"},
                 {"Texts/bom.txt", "\xEF\xBB\xBFtext", "Texts/bom"}};
    for (const Case& c : cases) {
        WriteResource(c.file, c.content);
        auto* t = Resources::Load<TextAsset>(c.path);
        ASSERT_NE(t, nullptr) << c.file;
        // bytes() must match the file exactly, including the three-byte mark at the start of
        // bom.txt: 7 bytes there, while text() below gives the 4 characters after the mark.
        EXPECT_EQ(std::string(t->bytes().begin(), t->bytes().end()), c.content) << c.file;
        EXPECT_EQ(t->name(), AssetLoaders::BareName(c.file));
    }
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/bom")->text(), "text");
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/readme")->text(), "hello 世界");
}

TEST_F(ResourcesTest, MissingOrUnsafePathsGiveNullWithoutLog) {
    // Lies directly above the Resources folder, so "../secret" would find a real file if the
    // parent step were followed.
    WriteFile("secret.txt", "outside");
    WriteResource("Texts/a.txt", "a");
    // "Texts/A" and "texts/a" differ from the written file just in case and must still miss,
    // unlike lookups in a bundle.
    for (const char* path :
         {"Texts/missing", "Texts/A", "texts/a", "../secret", "Texts/../../secret", "/etc/passwd", ""})
        EXPECT_EQ(Resources::Load<TextAsset>(path), nullptr) << path;
    EXPECT_EQ(log->size(), 0u);
}

TEST_F(ResourcesTest, SecondLoadGivesSameObjectUntilUnloaded) {
    WriteResource("Texts/a.txt", "a");
    auto* first = Resources::Load<TextAsset>("Texts/a");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/a"), first);
    // A load without a type finds the object that the typed load stored.
    EXPECT_EQ(Resources::LoadObject("Texts/a"), first);

    // After UnloadAsset the raw pointer dangles, so the Ref is used to see that the object is
    // gone.
    Ref<TextAsset> ref(first);
    Resources::UnloadAsset(first);
    EXPECT_TRUE(ref.IsNull());
    // The new object is not compared with the first one, since the allocator may hand out the same
    // address again.
    auto* again = Resources::Load<TextAsset>("Texts/a");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text(), "a");
    // Unloading something already gone changes nothing.
    Resources::UnloadAsset(Ref<Object>(ref));
    // The stale Ref must not remove the object that now stands under the same path.
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/a"), again);
}

TEST_F(ResourcesTest, DataAssetFillsRegisteredRecord) {
    WriteResource("Config/Table.json", R"({"kind": "data", "type": "AssetsTest.TestRecord",
        "values": {"hp": 7, "title": "tank", "ids": [3, 4]}})");
    auto* data = Resources::Load<DataAsset>("Config/Table");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->name(), "Table");
    EXPECT_EQ(data->recordType(), rttr::type::get<TestRecord>());
    TestRecord* r = data->As<TestRecord>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->hp, 7);
    EXPECT_EQ(r->title, "tank");
    EXPECT_FLOAT_EQ(r->speed, 0.5f);  // not in the file: the default stays
    EXPECT_EQ(r->ids, (std::vector<int>{3, 4}));
    // As gives null for a type other than the record's own, instead of a wrongly cast pointer.
    EXPECT_EQ(data->As<TestClip>(), nullptr);
    // The same file is still a text asset when asked for one.
    auto* text = Resources::Load<TextAsset>("Config/Table");
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->text().find("\"data\""), std::string::npos);
}

TEST_F(ResourcesTest, DataAssetOfUnknownTypeLogsFileAndGivesNull) {
    WriteResource("Config/Bad.json", R"({"kind": "data", "type": "NoSuchRecord", "values": {}})");
    EXPECT_EQ(Resources::Load<DataAsset>("Config/Bad"), nullptr);
    EXPECT_EQ(log->Count(LogType::Error), 1);
    EXPECT_TRUE(log->Contains("Config/Bad.json: unknown record type 'NoSuchRecord'"));
}

TEST_F(ResourcesTest, TypeAskedForPicksFileAndLoader) {
    RegisterTestClipLoader();
    // Both files answer to the path "Audio/1", so the requested type has to decide between them.
    WriteResource("Audio/1.txt", "notes");
    WriteResource("Audio/1.tclip", "12345");
    auto* clip = Resources::Load<TestClip>("Audio/1");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->length, 5u);
    EXPECT_EQ(clip->name(), "1");
    auto* text = Resources::Load<TextAsset>("Audio/1");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "notes");
    // Neither extension can give a DataAsset, so the result is null rather than an object of
    // another type.
    EXPECT_EQ(Resources::Load<DataAsset>("Audio/1"), nullptr);
}

TEST_F(ResourcesTest, LoadAllTakesFolderAndSubfoldersOfTheType) {
    RegisterTestClipLoader();
    WriteResource("Sounds/a.tclip", "1");
    WriteResource("Sounds/sub/b.tclip", "22");
    WriteResource("Sounds/c.txt", "text");
    WriteResource("Other/d.tclip", "333");
    auto clips = Resources::LoadAll<TestClip>("Sounds");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->name(), "a");
    EXPECT_EQ(clips[1]->name(), "b");
    // LoadAll and Load share the stored objects, so a clip is not created twice.
    EXPECT_EQ(clips[0], Resources::Load<TestClip>("Sounds/a"));
    // An empty folder name means the whole Resources tree: a, b and d are clips, c.txt is not.
    EXPECT_EQ(Resources::LoadAll<TestClip>("").size(), 3u);
}

TEST_F(ResourcesTest, AsyncLoadCompletesOnALaterFrame) {
    WriteResource("Texts/a.txt", "a");
    auto op = Resources::LoadAsync<TextAsset>("Texts/a");
    auto missing = Resources::LoadAsync<TextAsset>("Texts/none");
    EXPECT_FALSE(op.isDone());
    Step(1);
    ASSERT_TRUE(op.isDone());
    EXPECT_FALSE(op.failed());
    EXPECT_EQ(op.result().value(), Resources::Load<TextAsset>("Texts/a"));
    ASSERT_TRUE(missing.isDone());
    // A missing asset still completes the operation, with a null value as its result.
    EXPECT_EQ(missing.result().value(), nullptr);
}

TEST_F(ResourcesTest, AsyncLoadStartedInsideAFrameIsNotDoneInThatFrame) {
    WriteResource("Texts/a.txt", "a");
    // Empty until the hook has run, which lets the hook start one load although it is called again
    // in the second frame.
    std::optional<AsyncOperation<Object*>> inner;
    int hook = PlayerLoop::AddHook(LoopStage::AfterUpdate, [&] {
        if (!inner) inner = Resources::LoadObjectAsync("Texts/a");
    });
    // The load starts in the AfterUpdate stage of this frame. It must stay pending even if
    // completions are handled later in the same frame, and finish during the next step.
    Step(1);
    ASSERT_TRUE(inner.has_value());
    EXPECT_FALSE(inner->isDone());
    Step(1);
    EXPECT_TRUE(inner->isDone());
    // The hook refers to a local variable, so it must be gone before this function returns.
    PlayerLoop::RemoveHook(hook);
}

TEST_F(ResourcesTest, UnloadUnusedAssetsKeepsAssetsHeldByRef) {
    WriteResource("Texts/held.txt", "h");
    WriteResource("Texts/loose.txt", "l");
    Ref<TextAsset> held(Resources::Load<TextAsset>("Texts/held"));
    {
        auto* loose = Resources::Load<TextAsset>("Texts/loose");
        // Watch through the life block directly, without a Ref that would count as a user.
        std::weak_ptr<ObjectLife> life = loose->life();
        Resources::UnloadUnusedAssets();
        // Two outcomes count as destroyed: the life block itself is gone, or something still holds
        // it but its object pointer is null.
        EXPECT_TRUE(life.expired() || life.lock()->object == nullptr);
    }
    EXPECT_FALSE(held.IsNull());
    EXPECT_EQ(held->text(), "h");
}

TEST_F(ResourcesTest, UnloadAssetRefusesObjectsOutsideTheStore) {
    // This object lives on the stack, so a delete by the store would be undefined behaviour.
    // Reading the name afterwards shows that it is intact.
    TextAsset loose("x", {});
    Resources::UnloadAsset(&loose);
    EXPECT_EQ(log->Count(LogType::Error), 1);
    EXPECT_EQ(loose.name(), "x");
}

}  // namespace engine::test

namespace engine::test {

// A folder's listing is kept between loads; adding, removing or renaming a file
// is seen at once, both while the folder's time is recent (nothing kept) and
// once it is old (the listing kept, the new time tells it is stale).
TEST_F(ResourcesTest, AFolderListingKeptBetweenLoadsSeesFilesAddedAndRemoved) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(dataDir) / "Resources/Listed";
    // Sets the folder's time one hour back. Adding, renaming or removing a file renews that time,
    // so this has to be called again after such a change.
    auto age = [&] { fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::hours(1)); };
    for (bool aged : {false, true}) {
        SCOPED_TRACE(aged ? "old folder time" : "recent folder time");
        // Both rounds use the same names, so assets and files of the first round must not reach
        // the second.
        Resources::UnloadAll();
        fs::remove_all(folder);
        WriteResource("Listed/first.txt", "one");
        if (aged) age();
        ASSERT_NE(Resources::Load<TextAsset>("Listed/first"), nullptr);
        // This miss comes before the file exists, so a listing kept from here would lack the new
        // name.
        EXPECT_EQ(Resources::Load<TextAsset>("Listed/second"), nullptr);

        WriteResource("Listed/second.txt", "two");
        TextAsset* second = Resources::Load<TextAsset>("Listed/second");
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->text(), "two");

        if (aged) age();
        EXPECT_NE(Resources::Load<TextAsset>("Listed/first"), nullptr);
        fs::rename(folder / "first.txt", folder / "renamed.txt");
        // The asset was loaded earlier, yet the path must stop working once its file has been
        // renamed.
        EXPECT_EQ(Resources::Load<TextAsset>("Listed/first"), nullptr);
        EXPECT_NE(Resources::Load<TextAsset>("Listed/renamed"), nullptr);

        if (aged) age();
        EXPECT_NE(Resources::Load<TextAsset>("Listed/renamed"), nullptr);
        fs::remove(folder / "renamed.txt");
        EXPECT_EQ(Resources::Load<TextAsset>("Listed/renamed"), nullptr);
    }
}

}  // namespace engine::test
