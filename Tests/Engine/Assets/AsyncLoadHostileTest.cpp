// Hostile completions of asynchronous loads: the resources folder, a bundle's
// assets, a bundle file and the addressable catalog. Three loads finish in one
// pass; the middle one's first completion acts, its second completion and the
// other loads' completions must still run exactly once and see a live asset or
// null, never freed memory, on this frame and on later ones.
#include <functional>
#include <string>
#include <vector>

#include "Engine/Assets/TextAsset.h"
#include "Engine/Core/Behaviour.h"
#include "Tests/Engine/Assets/AssetTestSupport.h"
#include "Tests/Support/HostileCallbacks.h"

namespace engine::test {

namespace {

enum class LoadSource { Resources, BundleAsset, BundleFile, Addressables };

const char* LoadSourceName(LoadSource s) {
    switch (s) {
        case LoadSource::Resources:
            return "Resources";
        case LoadSource::BundleAsset:
            return "BundleAsset";
        case LoadSource::BundleFile:
            return "BundleFile";
        case LoadSource::Addressables:
            return "Addressables";
    }
    return "?";
}

// A started load: its operation and a reader of its result as an object.
struct StartedLoad {
    AsyncOperationBase op;
    std::function<Object*()> result;
};

// The component that asks for the loads and receives the hostile completion.
class LoadRequester : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    std::vector<std::string> calls;
    std::function<Object*()> held;  // the requester's own view of its load
};

using LoadCase = std::tuple<LoadSource, Hostile>;

class AsyncLoadHostileTest : public AssetTest, public ::testing::WithParamInterface<LoadCase> {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        for (const char* n : {"a", "h", "n"}) WriteResource(std::string("Texts/") + n + ".txt", n);
        WriteZip("Addressables/Bundles/texts", {{"a.txt", "a"}, {"h.txt", "h"}, {"n.txt", "n"}});
        WriteZip("Bundles/a", {{"a.txt", "a"}});
        WriteZip("Bundles/h", {{"h.txt", "h"}});
        WriteZip("Bundles/n", {{"n.txt", "n"}});
        WriteFile("Addressables/catalog.json", R"({"entries": {
            "a": {"resource": "Texts/a"},
            "h": {"bundle": "Bundles/texts", "asset": "h.txt"},
            "n": "Texts/n"}})");
        if (source() == LoadSource::BundleAsset) {
            bundle = AssetBundle::LoadFromFile(dataDir + "/Addressables/Bundles/texts");
            ASSERT_TRUE(bundle);
        }
    }
    LoadSource source() const { return std::get<0>(GetParam()); }

    // Starts a load of the asset (or bundle) named `n` from this case's source.
    StartedLoad Start(const std::string& n) {
        switch (source()) {
            case LoadSource::Resources: {
                auto op = Resources::LoadAsync<TextAsset>("Texts/" + n);
                return {op, [op]() -> Object* { return op.result() ? *op.result() : nullptr; }};
            }
            case LoadSource::BundleAsset: {
                auto op = bundle->LoadAssetAsync<TextAsset>(n);
                return {op, [op]() -> Object* { return op.result() ? *op.result() : nullptr; }};
            }
            case LoadSource::BundleFile: {
                auto op = AssetBundle::LoadFromFileAsync(dataDir + "/Bundles/" + n);
                return {op, [op]() -> Object* { return op.result() ? *op.result() : nullptr; }};
            }
            case LoadSource::Addressables: {
                auto op = Addressables::LoadAssetAsync<TextAsset>(n);
                return {op, [op]() -> Object* { return op.result() ? *op.result() : nullptr; }};
            }
        }
        return {AsyncOperation<Object*>(), [] { return static_cast<Object*>(nullptr); }};
    }

    // The asset's text, or its bundle's name; "null" when it is gone.
    static std::string Read(Object* o) {
        if (!o) return "null";
        if (auto* t = dynamic_cast<TextAsset*>(o)) return t->text();
        return o->name();
    }

    // Unloads what the load of `o` gave: the asset, or the bundle with its assets.
    static void UnloadLoaded(Object* o) {
        if (auto* b = dynamic_cast<AssetBundle*>(o)) {
            b->Unload(true);
        } else {
            Object::DestroyImmediate(o);
        }
    }

    // Unloads the store the loads come from.
    void UnloadStore() {
        switch (source()) {
            case LoadSource::BundleAsset:
                bundle->Unload(true);
                break;
            case LoadSource::BundleFile:
                AssetBundle::UnloadAllAssetBundles(true);
                break;
            default:
                Resources::UnloadUnusedAssets();
        }
    }

    Ref<AssetBundle> bundle;
};

}  // namespace

TEST_P(AsyncLoadHostileTest, CompletionsOfOnePass) {
    const Hostile h = std::get<1>(GetParam());
    auto* requesterObj = SceneObject::Create("Requester");
    auto* requester = requesterObj->AddComponent<LoadRequester>();
    Ref<LoadRequester> requesterRef(requester);

    StartedLoad a = Start("a"), hl = Start("h"), n = Start("n");
    requester->held = hl.result;
    std::vector<std::string> aSeen, otherSeen, nSeen, againSeen;
    int depth = 0, hostileRan = 0;
    std::string label(64, 'c');  // on the heap inside the closure
    std::string closureSeen, heldSeen;
    std::function<void()> recurse;
    recurse = [&] {
        ++depth;
        // Bounded here so that a dispatcher without a limit fails instead of overflowing.
        if (depth < 200) hl.op.OnCompleted(recurse);
    };
    a.op.OnCompleted([&] { aSeen.push_back(Read(a.result())); });
    hl.op.OnCompleted([&, label, requester] {
        Object* mine = hl.result();
        ASSERT_NE(mine, nullptr);
        switch (h) {
            case Hostile::DestroySelf:
                Object::DestroyImmediate(requesterObj);
                break;
            case Hostile::DestroyNext:
                UnloadLoaded(mine);
                break;
            case Hostile::DestroyHost:
                UnloadStore();
                break;
            case Hostile::ReenterAdd: {
                StartedLoad again = Start("h");
                again.op.OnCompleted([&, again] { againSeen.push_back(Read(again.result())); });
                break;
            }
            case Hostile::Recurse:
                hl.op.OnCompleted(recurse);
                break;
            default:
                ThrowIfAsked(h);
        }
        ++hostileRan;
        requester->calls.push_back("h");     // the requester is still readable
        heldSeen = Read(requester->held());  // and so is the load it holds
        closureSeen = label;                 // the running closure is whole
    });
    hl.op.OnCompleted([&] { otherSeen.push_back(Read(hl.result())); });
    n.op.OnCompleted([&] { nSeen.push_back(Read(n.result())); });

    Step(1);
    ASSERT_TRUE(a.op.isDone() && hl.op.isDone() && n.op.isDone());
    EXPECT_EQ(aSeen, std::vector<std::string>{"a"});
    ASSERT_EQ(otherSeen.size(), 1u);
    ASSERT_EQ(nSeen.size(), 1u);
    EXPECT_EQ(hostileRan, Throws(h) ? 0 : 1);
    if (!Throws(h)) {
        EXPECT_EQ(closureSeen, label);
    }
    // What the other completion of the hostile load saw. A bundle goes at the end
    // of the frame it was unloaded in; an asset at once. The catalog holds its
    // loads, so unloading unused assets leaves them.
    const bool storeUnloaded = h == Hostile::DestroyHost && source() != LoadSource::Addressables;
    const bool hGoneLater = h == Hostile::DestroyNext || storeUnloaded;
    const bool hGoneNow = hGoneLater && source() != LoadSource::BundleFile;
    EXPECT_EQ(otherSeen[0], hGoneNow ? "null" : "h");
    if (!Throws(h)) {
        EXPECT_EQ(heldSeen, otherSeen[0]);  // what the requester held read the same
    }
    // The next load's asset: gone only when its bundle was unloaded before it loaded.
    const bool nFromUnloaded = h == Hostile::DestroyHost && source() == LoadSource::BundleAsset;
    EXPECT_EQ(nSeen[0], nFromUnloaded ? "null" : "n");
    switch (h) {
        case Hostile::DestroySelf:
            EXPECT_FALSE(requesterRef);
            break;
        case Hostile::ThrowStd:
        case Hostile::ThrowOther:
            EXPECT_EQ(log->Count(LogType::Exception), 1);
            EXPECT_TRUE(log->Contains(
                h == Hostile::ThrowStd ? "hostile callback" : "a thrown value that is not an exception",
                LogType::Exception));
            break;
        case Hostile::Recurse:
            EXPECT_EQ(log->Count(LogType::Error), 1);
            EXPECT_TRUE(log->Contains("re-entered it more than 32 deep", LogType::Error));
            EXPECT_LT(depth, 40);
            break;
        default:
            break;
    }
    if (h != Hostile::Recurse) {
        EXPECT_EQ(log->Count(LogType::Error), 0) << log->size();
    }

    // Later frames: every result is still the live asset or null.
    Step(2);
    EXPECT_EQ(Read(a.result()), storeUnloaded ? "null" : "a");
    EXPECT_EQ(Read(hl.result()), hGoneLater ? "null" : "h");
    const bool nGone = nFromUnloaded;
    EXPECT_EQ(Read(n.result()), nGone ? "null" : "n");
    if (h == Hostile::ReenterAdd) {
        EXPECT_EQ(againSeen, std::vector<std::string>{"h"});
    }
    EXPECT_EQ(aSeen.size() + otherSeen.size() + nSeen.size(), 3u);

    // The loads still work.
    if (source() == LoadSource::BundleAsset && (!bundle || bundle->isUnloaded()))
        bundle = AssetBundle::LoadFromFile(dataDir + "/Addressables/Bundles/texts");
    StartedLoad fresh = Start("a");
    Step(1);
    EXPECT_EQ(Read(fresh.result()), "a");
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, AsyncLoadHostileTest,
    ::testing::Combine(::testing::Values(LoadSource::Resources, LoadSource::BundleAsset,
                                         LoadSource::BundleFile, LoadSource::Addressables),
                       ::testing::Values(Hostile::DestroySelf, Hostile::DestroyNext, Hostile::DestroyHost,
                                         Hostile::ReenterAdd, Hostile::ThrowStd, Hostile::ThrowOther,
                                         Hostile::Recurse)),
    [](const ::testing::TestParamInfo<LoadCase>& info) {
        return std::string(LoadSourceName(std::get<0>(info.param))) + "_" +
               HostileName(std::get<1>(info.param));
    });

}  // namespace engine::test
