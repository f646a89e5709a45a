/*
 * Loads scenes by name, both at once and over several frames, and checks which objects, events and
 * active scene result. The fixture points the data path at a directory of test scenes, in which a
 * name resolves to Scenes/<name>.json. Both tests mark one object to survive and leave another to
 * be swept away with the old scene.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Engine/Core/Application.h"
#include "Engine/Serialize/SceneManager.h"
#include "Tests/Engine/Serialize/FixtureDir.h"
#include "Tests/Engine/Serialize/SerializeProbe.h"
#include "Tests/Support/EngineTest.h"

namespace engine::test {
namespace {

class SceneManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Application::SetDataPath(SceneFixtureDir());
    }
    void TearDown() override {
        // The events are static and outlast a test, while the handlers hold references to locals
        // that are already gone by now. Clearing comes first, so nothing later in the teardown can
        // call them.
        SceneManager::sceneLoaded().Clear();
        SceneManager::sceneUnloaded().Clear();
        Application::SetDataPath("");
        EngineTest::TearDown();
    }
};

TEST_F(SceneManagerTest, LoadReplacesScenesAndSurvivorsStay) {
    SceneObject* keeper = SceneObject::Create("Keeper");
    SceneObject::DontDestroyOnLoad(keeper);
    // Held as a Ref because the load destroys the object: a Ref can then be asked whether it is
    // null, where a raw pointer would dangle.
    Ref<SceneObject> stale = SceneObject::Create("Stale");
    std::vector<std::string> calls;
    SceneManager::sceneUnloaded().Add([&](Scene* s) { calls.push_back("unloaded " + s->name()); });
    SceneManager::sceneLoaded().Add([&](Scene* s, LoadSceneMode) { calls.push_back("loaded " + s->name()); });

    Scene* one = SceneManager::LoadScene("Level1");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene(), one);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_TRUE(stale.IsNull());
    EXPECT_FALSE(Ref<SceneObject>(keeper).IsNull());
    EXPECT_EQ(SceneObject::Find("One")->GetComponent<SerializeProbe>()->label, "one");
    // The old scene, named "Test", is announced as unloaded before the new one is announced as
    // loaded.
    EXPECT_EQ(calls, (std::vector<std::string>{"unloaded Test", "loaded Level1"}));

    // A missing or malformed scene changes nothing.
    EXPECT_EQ(SceneManager::LoadScene("Nope"), nullptr);
    EXPECT_EQ(SceneManager::LoadScene("Broken"), nullptr);
    EXPECT_EQ(SceneManager::LoadScene("../Scenes/Level2"), nullptr);  // names stay inside Scenes/
    EXPECT_EQ(SceneManager::GetActiveScene(), one);
    EXPECT_NE(SceneObject::Find("One"), nullptr);
    EXPECT_TRUE(log->Contains("Scene 'Nope' couldn't be loaded: Scenes/Nope.json not found", LogType::Error));

    Scene* added = SceneManager::LoadScene("Level2", LoadSceneMode::Additive);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    // An additive load raises the count but leaves the first scene active.
    EXPECT_EQ(SceneManager::GetActiveScene(), one);
}

TEST_F(SceneManagerTest, AsyncLoadReportsProgressAndSwitchesOnALaterFrame) {
    SceneObject* keeper = SceneObject::Create("Keeper");
    SceneObject::DontDestroyOnLoad(keeper);
    SceneObject::Create("Old");
    AsyncOperation<Scene*> op = SceneManager::LoadSceneAsync("Level2");
    EXPECT_FALSE(op.isDone());
    EXPECT_EQ(op.progress(), 0.0f);
    std::vector<float> progress;
    // The cap of ten frames turns a load that never ends into a failed assertion instead of a
    // hang. Until the switch the old scene must stay whole, so "Old" is looked up before each
    // step.
    for (int i = 0; i < 10 && !op.isDone(); ++i) {
        EXPECT_NE(SceneObject::Find("Old"), nullptr);
        Step();
        progress.push_back(op.progress());
    }
    ASSERT_TRUE(op.isDone());
    EXPECT_FALSE(op.failed());
    // Two or more samples, the first below 1, prove that the work was spread over frames.
    EXPECT_GE(progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_LT(progress.front(), 1.0f);
    Scene* s = *op.result();
    EXPECT_EQ(s->name(), "Level2");
    EXPECT_EQ(SceneManager::GetActiveScene(), s);
    EXPECT_EQ(SceneObject::Find("Old"), nullptr);
    EXPECT_NE(SceneObject::Find("Keeper"), nullptr);
    EXPECT_TRUE(SceneObject::Find("Two")->GetComponent<SerializeProbe>()->awoken());

    AsyncOperation<Scene*> bad = SceneManager::LoadSceneAsync("Nope");
    Step(3);
    EXPECT_TRUE(bad.failed());
    EXPECT_EQ(SceneManager::GetActiveScene(), s);
}

}  // namespace
}  // namespace engine::test
