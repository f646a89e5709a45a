// Hostile completions of the framework's bundle loads (TestAB mode, loads done
// on a later frame): three loads finish in one frame; the middle one's
// completion acts; the others still get their asset exactly once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Assets/TextAsset.h"
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/SceneObject.h"
#include "TessorCode/Resources/ResourcesMa.h"
#include "Tests/Support/HostileCallbacks.h"
#include "Tests/TessorCode/Resources/ResourceFixture.h"

namespace Tessor::test {
namespace {

using engine::LogType;
using engine::TextAsset;
using engine::test::Hostile;

// Stands for the object that asked for the load; calls is a member the completion writes to after
// the object may have been destroyed.
class BundleLoadRequester : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    std::vector<std::string> calls;
};

class ResourcesMaHostileTest : public ResourceTest, public ::testing::WithParamInterface<Hostile> {};

std::string TextOrNull(TextAsset* t) { return t ? t->text() : "null"; }

}  // namespace

TEST_P(ResourcesMaHostileTest, BundleLoadsOfOneFrame) {
    const Hostile h = GetParam();
    // The first and third loads share bundle fx while the acting one uses ui, so the action can
    // hit a bundle its neighbours depend on.
    WriteBundle("fx", {{"fx/spark.txt", "spark"}, {"fx/glow.txt", "glow"}});
    WriteBundle("ui", {{"ui/icon.txt", "icon"}});
    ResourcesMa::loadType = PD::ELoadType::TestAB;
    // With this set, a load whose bundle is not in memory calls back with null at once and again
    // when the bundle arrives.
    ResourcesMa::isResourcesAsync = true;
    ResourcesMa::globalPathABDic = {{"fx/spark.txt", "fx"}, {"fx/glow.txt", "fx"}, {"ui/icon.txt", "ui"}};
    auto* requesterObj = engine::SceneObject::Create("Requester");
    auto* requester = requesterObj->AddComponent<BundleLoadRequester>();
    engine::Ref<BundleLoadRequester> requesterRef(requester);

    std::vector<std::string> aSaw, nSaw, againSaw;
    int hostileRan = 0;
    // At 64 characters the text outgrows the inline buffer of common string implementations, so
    // the copy in the closure owns heap memory. Reading it after the action shows whether the
    // closure outlived what it did.
    std::string label(64, 'b');
    std::string closureSaw;
    ResourcesMa::Load<TextAsset>("fx/spark.txt", [&](TextAsset* t) {
        if (t) aSaw.push_back(t->text());
    });
    // label and requester are captured by value, the rest by reference to locals of this test.
    ResourcesMa::Load<TextAsset>("ui/icon.txt", [&, label, requester](TextAsset* t) {
        if (!t) return;  // the immediate "not loaded yet" call
        switch (h) {
            case Hostile::DestroySelf:
                engine::Object::DestroyImmediate(requesterObj);
                break;
            case Hostile::DestroyNext:
                ResourcesMa::DeleteMemoryAB("fx");  // the assets of the bundle the next load reads
                break;
            case Hostile::DestroyHost:
                engine::AssetBundle::UnloadAllAssetBundles(true);
                break;
            case Hostile::ReenterAdd:
                ResourcesMa::Load<TextAsset>("ui/icon.txt",
                                             [&](TextAsset* x) { againSaw.push_back(TextOrNull(x)); });
                break;
            default:
                // Throws for the two throwing parameters, which skips the three lines after the
                // switch.
                engine::test::ThrowIfAsked(h);
        }
        ++hostileRan;
        requester->calls.push_back(t ? "icon" : "null");  // still readable after DestroyImmediate
        closureSaw = label;
    });
    ResourcesMa::Load<TextAsset>("fx/glow.txt", [&](TextAsset* t) {
        if (t) nSaw.push_back(t->text());
    });
    // Taken after the three loads and before any frame runs, so their immediate misses are not
    // counted against the completions.
    const int errorsBefore = log->Count(LogType::Error);  // each load's "not found yet"

    Step(3);
    // A throwing completion leaves before the increment, hence 0.
    EXPECT_EQ(hostileRan, engine::test::Throws(h) ? 0 : 1);
    EXPECT_EQ(aSaw, std::vector<std::string>{"spark"});
    // Must hold for DestroyNext and DestroyHost too, where the assets of fx were removed before
    // this load delivered.
    EXPECT_EQ(nSaw, std::vector<std::string>{"glow"});
    if (!engine::test::Throws(h)) {
        EXPECT_EQ(closureSaw, label);
    }
    if (h == Hostile::DestroySelf) {
        EXPECT_FALSE(requesterRef);
    }
    if (h == Hostile::ReenterAdd) {
        EXPECT_EQ(againSaw, std::vector<std::string>{"icon"});  // already registered: given at once
    }
    if (engine::test::Throws(h)) {
        // The exception is caught and logged once under the name of the bundle load, and does not
        // stop the other two completions.
        EXPECT_EQ(log->Count(LogType::Exception), 1);
        EXPECT_TRUE(log->Contains("AssetBundle.LoadFromFileAsync(", LogType::Exception));
    }
    EXPECT_EQ(log->Count(LogType::Error), errorsBefore) << "no error beyond the loads' own";

    // The loads still work.
    std::vector<std::string> later;
    ResourcesMa::Load<TextAsset>("fx/spark.txt", [&](TextAsset* t) { later.push_back(TextOrNull(t)); });
    Step(3);
    // Only the last call counts: if the action dropped the bundle, a null call comes before the
    // asset.
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(later.back(), "spark");
}

INSTANTIATE_TEST_SUITE_P(Hostile, ResourcesMaHostileTest,
                         ::testing::Values(Hostile::DestroySelf, Hostile::DestroyNext, Hostile::DestroyHost,
                                           Hostile::ReenterAdd, Hostile::ThrowStd, Hostile::ThrowOther),
                         engine::test::HostileParamName);

}  // namespace Tessor::test
