/*
 * Runs scene changes and the scene-ready announcement through the real event bus and coroutines.
 * The first fixture records every start and end notification together with the scene active at
 * that moment, so one list of strings proves both the order and the timing. Tests start a routine,
 * advance frames with Step and compare the list. The last test uses components on scene objects in
 * place of a scene change.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "Engine/Core/Application.h"
#include "Engine/Core/Scene.h"
#include "Engine/Serialize/SceneManager.h"
#include "TessorCode/Coroutine/CoroutineTool.h"
#include "TessorCode/Events/EventMa.h"
#include "TessorCode/Events/FrameworkEvents.h"
#include "TessorCode/Scene/Scene3DPackInit.h"
#include "TessorCode/Scene/SceneMa.h"
#include "Tests/Support/EngineTest.h"

namespace Tessor::test {

namespace fs = std::filesystem;

class SceneMaTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir = fs::temp_directory_path() / ("tessor-scene-" + std::to_string(getpid()));
        fs::create_directories(dir / "Scenes");
        // Level2 exists only as a file with one object, whose name later proves that its content
        // was loaded.
        std::ofstream(dir / "Scenes" / "Level2.json")
            << R"({"kind": "scene", "objects": [{"id": 1, "name": "Marker"}]})";
        engine::Application::SetDataPath(dir.string());
        // The active scene is read inside the handler, when the event arrives; reading it after
        // the test steps would hide a notification sent too early.
        onStart = EventHandler::Func<std::string>(
            nullptr, [this](std::string s) { events.push_back("start " + s + " in " + ActiveName()); });
        onEnd = EventHandler::Func<EndLoadEndSceneArgs>(nullptr, [this](EndLoadEndSceneArgs a) {
            events.push_back("end " + a.scene + " in " + ActiveName());
        });
        EventMa::Register(StartLoadSceneArgs::EventId, onStart);
        EventMa::Register(EndLoadEndSceneArgs::EventId, onEnd);
    }
    void TearDown() override {
        // The handlers capture this fixture, so they must leave the bus before it is destroyed.
        // They are kept as members because unregistering needs the same handlers again.
        EventMa::UnregisterMain(StartLoadSceneArgs::EventId, onStart);
        EventMa::UnregisterMain(EndLoadEndSceneArgs::EventId, onEnd);
        EngineTest::TearDown();
        engine::Application::SetDataPath("");
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static std::string ActiveName() {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : "none";
    }
    fs::path dir;
    std::vector<std::string> events;
    EventHandler onStart, onEnd;
};

TEST_F(SceneMaTest, ActiveSceneSendsBothNotificationsAndLoadsNothing) {
    engine::SceneObject* keep = engine::SceneObject::Create("Keep");
    engine::Ref<engine::SceneObject> keepRef(keep);
    CoroutineTool::I()->StartRoutine(SceneMa::I()->LoadScene("Test"));
    // Both events are there before the first Step, so the routine runs to its end inside
    // StartRoutine when the scene is already active.
    EXPECT_EQ(events, (std::vector<std::string>{"start Test in Test", "end Test in Test"}));
    Step(3);
    // A reload of the scene would have destroyed this object during the three frames.
    EXPECT_FALSE(keepRef.IsNull());
}

TEST_F(SceneMaTest, LoadingAnotherSceneNotifiesAfterItIsIn) {
    EXPECT_FALSE(SceneMa::HasScene("Level2"));  // exists on disk, not loaded
    EXPECT_TRUE(SceneMa::HasScene("Test"));
    CoroutineTool::I()->StartRoutine(SceneMa::I()->LoadScene("Level2"));
    EXPECT_EQ(events, std::vector<std::string>{"start Level2 in Test"});
    // Waits for the second event but gives up after 30 frames, so a load that never ends fails the
    // test and does not hang it.
    for (int i = 0; i < 30 && events.size() < 2; ++i) Step();
    EXPECT_EQ(events, (std::vector<std::string>{"start Level2 in Test", "end Level2 in Level2"}));
    EXPECT_TRUE(SceneMa::HasScene("Level2"));
    EXPECT_FALSE(SceneMa::HasScene("Test"));
    EXPECT_NE(engine::SceneObject::Find("Marker"), nullptr);
}

TEST_F(SceneMaTest, MissingSceneEndsWithoutEndNotification) {
    CoroutineTool::I()->StartRoutine(SceneMa::I()->LoadScene("NoSuchScene"));
    // The test waits for something not to happen, so it runs all 30 frames without stopping early.
    Step(30);
    EXPECT_EQ(events, std::vector<std::string>{"start NoSuchScene in Test"});
    EXPECT_TRUE(SceneMa::HasScene("Test"));
}

class Scene3DPackInitTest : public engine::test::EngineTest {};

TEST_F(Scene3DPackInitTest, AnnouncesOnceWhenEveryPartIsReady) {
    std::vector<std::string> names;
    auto* go = engine::SceneObject::Create("Packs");
    // Bound to the scene object: dropped by the bus once it is destroyed.
    EventMa::Register(Scene3DPackInitArgs::EventId,
                      EventHandler::Func<Scene3DPackInitArgs>(
                          go, [&](Scene3DPackInitArgs a) { names.push_back(a.sceneName); }));
    auto* a = go->AddComponent<Scene3DPack>();
    auto* b = go->AddComponent<Scene3DPack>();
    auto* init = go->AddComponent<Scene3DPackInit>();
    // The list is filled before the first Step, because an empty list counts as ready at once.
    init->packList = {engine::Ref<Scene3DPack>(a), engine::Ref<Scene3DPack>(b)};
    Step(2);
    a->isInit = true;
    Step(2);
    // One of two parts is ready, which must not be enough.
    EXPECT_TRUE(names.empty());
    b->isInit = true;
    Step(3);
    // Extra frames run after the second part is ready, so a repeated announcement would show up as
    // a second entry.
    EXPECT_EQ(names, std::vector<std::string>{"Test"});
    EXPECT_TRUE(init->isSendEvent);

    // Without parts: in the first frame.
    auto* empty = engine::SceneObject::Create("Empty")->AddComponent<Scene3DPackInit>();
    Step();
    EXPECT_TRUE(empty->isSendEvent);
    // The handler bound to the first object is still registered, so it also hears the announcement
    // of the second one.
    EXPECT_EQ(names.size(), 2u);
}

}  // namespace Tessor::test
