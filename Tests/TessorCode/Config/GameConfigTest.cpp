/*
 * Checks that waking a GameConfig sets the global load mode, and that LoadAB preloads asset
 * bundles and reports the end through an event. Handlers for ABLoadCompleteArgs are registered
 * before LoadAB, because an empty list notifies inside the call itself. For real bundles the tests
 * step frames until the event arrives, then look at the tables of ResourcesMa and at the log.
 */
#include <gtest/gtest.h>

#include "Engine/Assets/TextAsset.h"
#include "TessorCode/Config/GameConfig.h"
#include "TessorCode/Events/EventMa.h"
#include "TessorCode/Events/FrameworkEvents.h"
#include "TessorCode/Resources/ResourcesMa.h"
#include "Tests/TessorCode/Resources/ResourceFixture.h"

namespace Tessor::test {

using PD::ELoadType;

class GameConfigTest : public ResourceTest {
protected:
    // A GameConfig with `mode`, woken.
    GameConfig* MakeConfig(ELoadType mode) {
        auto* go = engine::SceneObject::Create("Config");
        // An active object would wake the component inside AddComponent, before loadType is set,
        // and the default mode would be copied instead of the wanted one. Waking is therefore held
        // back until SetActive(true).
        go->SetActive(false);
        auto* config = go->AddComponent<GameConfig>();
        config->loadType = mode;
        go->SetActive(true);
        return config;
    }
};

TEST_F(GameConfigTest, WakeCopiesModeAndPathsFollowIt) {
    // Starts from a mode other than the one under test, so the later check proves that the wake
    // changed it.
    ResourcesMa::loadType = ELoadType::Resource;
    GameConfig* config = MakeConfig(ELoadType::TestAB);
    EXPECT_EQ(GameConfig::I(), config);
    EXPECT_TRUE(config->IsInit());
    EXPECT_EQ(ResourcesMa::loadType, ELoadType::TestAB);
    EXPECT_EQ(ResourcesMa::GetPath("ui"), ResourcesMa::TestABPath + "ui");

    // Only the wake copies the mode; GetPath reads the component's own setting.
    config->loadType = ELoadType::Editor;
    EXPECT_EQ(ResourcesMa::loadType, ELoadType::TestAB);
    EXPECT_EQ(ResourcesMa::GetPath("ui"), ResourcesMa::EditorPath + "ui");
    config->loadType = ELoadType::Resource;
    EXPECT_EQ(ResourcesMa::GetPath("ui"), "ui");
}

TEST_F(GameConfigTest, PreloadSkipsMissingBundleAndKeepsAssetsOfTheOthers) {
    WriteBundle("sounds", {{"Sounds/Shot.txt", "bang"}, {"Sounds/Hit.txt", "hit"}});
    GameConfig* config = MakeConfig(ELoadType::TestAB);
    int completions = 0;
    EventMa::Register(ABLoadCompleteArgs::EventId, EventHandler::Func<>(config, [&] { ++completions; }));

    // The missing bundle comes first, so the run also shows that a failed load does not stop the
    // ones after it.
    config->LoadAB({"missing", "sounds"});
    // Stops at the first completion and gives up after 20 frames, so a lost event fails the test
    // instead of hanging it.
    for (int i = 0; i < 20 && completions == 0; ++i) Step(1, 0.02f);
    // Extra frames in which a second completion would show up in the count.
    Step(3, 0.02f);
    EXPECT_EQ(completions, 1);

    ASSERT_EQ(ResourcesMa::memoryABNameDic.count("sounds"), 1u);
    // Entries are listed in lower case, with hit before shot although they were written the other
    // way round. The load below still finds its asset by the mixed-case path.
    EXPECT_EQ(ResourcesMa::memoryABNameDic.at("sounds").pathList,
              (std::vector<std::string>{"sounds/hit.txt", "sounds/shot.txt"}));
    EXPECT_EQ(ResourcesMa::memoryABNameDic.count("missing"), 0u);
    EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());  // released...
    auto* shot = ResourcesMa::Load<engine::TextAsset>("Sounds/Shot.txt");  // ...assets kept
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->text(), "bang");
    EXPECT_TRUE(log->Contains("加载出错: " + ResourcesMa::TestABPath + "missing", engine::LogType::Error));
}

TEST_F(GameConfigTest, PreloadReportsACorruptEntryByBundleAndEntry) {
    WriteCorruptBundle("ui", "texts/bad.txt");
    GameConfig* config = MakeConfig(ELoadType::TestAB);
    int completions = 0;
    EventMa::Register(ABLoadCompleteArgs::EventId, EventHandler::Func<>(config, [&] { ++completions; }));
    config->LoadAB({"ui"});
    for (int i = 0; i < 20 && completions == 0; ++i) Step(1, 0.02f);
    // Corrupt data is logged, but the completion event still arrives, so whoever waits for the
    // preload is not left hanging.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(
        log->Contains("The asset bundle ui has a corrupt entry texts/bad.txt", engine::LogType::Error));
}

TEST_F(GameConfigTest, EmptyPreloadNotifiesAtOnce) {
    GameConfig* config = MakeConfig(ELoadType::TestAB);
    int completions = 0;
    EventMa::Register(ABLoadCompleteArgs::EventId, EventHandler::Func<>(config, [&] { ++completions; }));
    config->LoadAB({});
    // No frame is stepped between the call and this check, so the event must have been sent from
    // within LoadAB.
    EXPECT_EQ(completions, 1);
}

}  // namespace Tessor::test
