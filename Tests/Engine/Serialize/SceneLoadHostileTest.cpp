// Hostile callbacks of asynchronous scene loads: the load's completions and the
// sceneLoaded handlers it runs. The other callbacks of the pass run exactly once,
// nothing reads a freed scene (on this frame or a later one) and loads go on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/Application.h"
#include "Engine/Core/Scene.h"
#include "Engine/Serialize/SceneManager.h"
#include "Tests/Engine/Serialize/FixtureDir.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"

namespace engine::test {
namespace {

class SceneLoadHostileTest : public EngineTest, public ::testing::WithParamInterface<Hostile> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Application::SetDataPath(SceneFixtureDir());
    }
    void TearDown() override {
        SceneManager::sceneLoaded().Clear();
        SceneManager::sceneUnloaded().Clear();
        Application::SetDataPath("");
        EngineTest::TearDown();
    }
    // Steps until `op` is done (a load takes a few frames).
    void StepUntilDone(const AsyncOperation<Scene*>& op) {
        for (int i = 0; i < 10 && !op.isDone(); ++i) Step();
    }
    static std::string NameOf(const AsyncOperation<Scene*>& op) {
        Scene* s = op.result() ? *op.result() : nullptr;
        return s ? s->name() : "null";
    }
};

using SceneCompletionHostileTest = SceneLoadHostileTest;
using SceneLoadedHostileTest = SceneLoadHostileTest;

}  // namespace

// Two completions on one additive load; the first acts.
TEST_P(SceneCompletionHostileTest, CompletionsOfOneLoad) {
    const Hostile h = GetParam();
    AsyncOperation<Scene*> op = SceneManager::LoadSceneAsync("Level2", LoadSceneMode::Additive);
    AsyncOperation<Scene*> again;
    std::vector<std::string> otherSaw;
    int hostileRan = 0, depth = 0;
    std::function<void()> recurse = [&] {
        ++depth;
        if (depth < 200) op.OnCompleted(recurse);  // bounded so that no limit fails, not crashes
    };
    std::string label(64, 's');
    std::string closureSaw;
    op.OnCompleted([&, label] {
        Scene* mine = *op.result();
        ASSERT_NE(mine, nullptr);
        switch (h) {
            case Hostile::DestroySelf:
                SceneManager::UnloadScene(mine);
                break;
            case Hostile::DestroyHost:
                SceneManager::LoadScene("Level1");  // replaces every scene, this one too
                break;
            case Hostile::ReenterAdd:
                again = SceneManager::LoadSceneAsync("Level2", LoadSceneMode::Additive);
                break;
            case Hostile::Recurse:
                op.OnCompleted(recurse);
                break;
            default:
                ThrowIfAsked(h);
        }
        ++hostileRan;
        closureSaw = label;
    });
    op.OnCompleted([&] { otherSaw.push_back(NameOf(op)); });
    StepUntilDone(op);
    ASSERT_TRUE(op.isDone());
    EXPECT_FALSE(op.failed());
    EXPECT_EQ(hostileRan, Throws(h) ? 0 : 1);
    if (!Throws(h)) {
        EXPECT_EQ(closureSaw, label);
    }
    const bool gone = h == Hostile::DestroySelf || h == Hostile::DestroyHost;
    EXPECT_EQ(otherSaw, std::vector<std::string>{gone ? "null" : "Level2"});
    if (Throws(h)) {
        EXPECT_EQ(log->Count(LogType::Exception), 1);
        EXPECT_TRUE(log->Contains("SceneManager.LoadSceneAsync(Level2)", LogType::Exception));
    }
    if (h == Hostile::Recurse) {
        EXPECT_EQ(log->Count(LogType::Error), 1);
        EXPECT_TRUE(log->Contains("re-entered it more than 32 deep", LogType::Error));
        EXPECT_LT(depth, 40);
    } else {
        EXPECT_EQ(log->Count(LogType::Error), 0);
    }
    // Later frames: the unloaded scene has been freed; the result reads null.
    Step(2);
    EXPECT_EQ(NameOf(op), gone ? "null" : "Level2");
    if (h == Hostile::ReenterAdd) {
        StepUntilDone(again);
        EXPECT_EQ(NameOf(again), "Level2");
        EXPECT_NE(*again.result(), *op.result());
        EXPECT_EQ(SceneManager::sceneCount(), 3);
    }
    // Loads go on.
    AsyncOperation<Scene*> next = SceneManager::LoadSceneAsync("Level1", LoadSceneMode::Additive);
    StepUntilDone(next);
    EXPECT_EQ(NameOf(next), "Level1");
}

INSTANTIATE_TEST_SUITE_P(Hostile, SceneCompletionHostileTest,
                         ::testing::Values(Hostile::DestroySelf, Hostile::DestroyHost, Hostile::ReenterAdd,
                                           Hostile::ThrowStd, Hostile::ThrowOther, Hostile::Recurse),
                         HostileParamName);

// Three sceneLoaded handlers; the middle one acts.
TEST_P(SceneLoadedHostileTest, HandlersOfOneLoad) {
    const Hostile h = GetParam();
    auto& loaded = SceneManager::sceneLoaded();
    std::vector<std::string> firstSaw, nextSaw;
    int added = 0, replaced = 0, depth = 0, hostileRan = 0;
    int hostileId = 0, nextId = 0;
    SceneObject* nextOwner = SceneObject::Create("NextOwner");
    Ref<SceneObject> nextOwnerRef(nextOwner);
    std::string label(64, 'l');
    std::string closureSaw;
    loaded.Add([&](Scene* s, LoadSceneMode) { firstSaw.push_back(s->name()); });
    hostileId = loaded.Add([&, label](Scene* s, LoadSceneMode) {
        const bool first = hostileRan == 0;
        ++hostileRan;
        if (!first && h != Hostile::Recurse) return;
        switch (h) {
            case Hostile::DestroySelf:
                SceneManager::UnloadScene(s);
                break;
            case Hostile::DestroyNext:
                Object::DestroyImmediate(nextOwner);
                break;
            case Hostile::ReenterAdd:
                loaded.Add([&](Scene*, LoadSceneMode) { ++added; });
                break;
            case Hostile::ReenterRemove:
                loaded.Remove(nextId);
                break;
            case Hostile::ReenterClear:
                loaded.Clear();
                break;
            case Hostile::ReplaceSelf:
                loaded.Remove(hostileId);
                loaded.Add([&](Scene*, LoadSceneMode) { ++replaced; });
                break;
            case Hostile::Recurse:
                // Bounded so that a dispatcher without a limit fails instead of overflowing.
                if (++depth < 60) SceneManager::LoadScene("Level1", LoadSceneMode::Additive);
                break;
            default:
                ThrowIfAsked(h);
        }
        closureSaw = label;
    });
    nextId = loaded.Add([&](Scene* s, LoadSceneMode) {
        if (!nextOwnerRef) return;  // its owner is gone: it stops
        nextSaw.push_back(s->name());
    });

    AsyncOperation<Scene*> op = SceneManager::LoadSceneAsync("Level2", LoadSceneMode::Additive);
    StepUntilDone(op);
    ASSERT_TRUE(op.isDone());
    EXPECT_FALSE(op.failed()) << op.error();
    EXPECT_EQ(NameOf(op), h == Hostile::DestroySelf ? "null" : "Level2");
    switch (h) {
        case Hostile::ReenterRemove:
        case Hostile::ReenterClear:
        case Hostile::DestroyNext:
            EXPECT_TRUE(nextSaw.empty());
            break;
        case Hostile::Recurse:
            // Every pass that ran told the others once; the chain stopped at the limit.
            EXPECT_EQ(log->Count(LogType::Error), 1);
            EXPECT_TRUE(log->Contains("re-entered it more than 32 deep", LogType::Error));
            EXPECT_LT(depth, 40);
            EXPECT_EQ(firstSaw.size(), nextSaw.size());
            EXPECT_EQ(nextSaw.back(), "Level2");
            break;
        default:
            EXPECT_EQ(nextSaw, std::vector<std::string>{"Level2"});
    }
    if (h != Hostile::Recurse) {
        EXPECT_EQ(firstSaw, std::vector<std::string>{"Level2"});
        EXPECT_EQ(log->Count(LogType::Error), 0);
    }
    if (Throws(h)) {
        EXPECT_EQ(log->Count(LogType::Exception), 1);
    } else {
        EXPECT_EQ(closureSaw, label);
    }
    EXPECT_EQ(added, 0);  // added during the pass: from the next pass on
    EXPECT_EQ(replaced, 0);

    // The next load tells the handlers left.
    Step(2);
    AsyncOperation<Scene*> next = SceneManager::LoadSceneAsync("Level1", LoadSceneMode::Additive);
    StepUntilDone(next);
    EXPECT_EQ(NameOf(next), "Level1");
    if (h == Hostile::ReenterAdd) {
        EXPECT_EQ(added, 1);
    }
    if (h == Hostile::ReplaceSelf) {
        EXPECT_EQ(replaced, 1);
    }
    if (h != Hostile::ReenterClear && h != Hostile::Recurse) {
        EXPECT_EQ(firstSaw.size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, SceneLoadedHostileTest,
                         ::testing::Values(Hostile::DestroySelf, Hostile::DestroyNext, Hostile::ReenterAdd,
                                           Hostile::ReenterRemove, Hostile::ReenterClear,
                                           Hostile::ReplaceSelf, Hostile::ThrowStd, Hostile::ThrowOther,
                                           Hostile::Recurse),
                         HostileParamName);

// A sceneUnloaded handler that throws while a single load replaces the scenes:
// the throw is logged, the other handler is told, and the load completes.
TEST_F(SceneLoadHostileTest, ThrowingUnloadedHandlerLeavesTheLoadWhole) {
    for (Hostile h : {Hostile::ThrowStd, Hostile::ThrowOther}) {
        SCOPED_TRACE(HostileName(h));
        log->Clear();
        std::vector<std::string> told;
        SceneManager::sceneUnloaded().Clear();
        SceneManager::sceneUnloaded().Add([h](Scene*) { ThrowIfAsked(h); });
        SceneManager::sceneUnloaded().Add([&](Scene* s) { told.push_back(s->name()); });
        const std::string before = SceneManager::GetActiveScene()->name();
        AsyncOperation<Scene*> op = SceneManager::LoadSceneAsync("Level2");
        StepUntilDone(op);
        ASSERT_TRUE(op.isDone());
        EXPECT_FALSE(op.failed()) << op.error();
        EXPECT_EQ(NameOf(op), "Level2");
        EXPECT_EQ(told, std::vector<std::string>{before});
        EXPECT_EQ(SceneManager::GetActiveScene(), *op.result());
        EXPECT_EQ(log->Count(LogType::Exception), 1);
        EXPECT_TRUE(log->Contains("SceneManager.sceneUnloaded", LogType::Exception));
    }
}

}  // namespace engine::test
