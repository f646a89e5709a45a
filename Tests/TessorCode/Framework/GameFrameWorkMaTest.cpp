/*
 * Steps a framework root through start-up on a test clock and checks when it announces readiness,
 * then how it copes with adding, removing and losing managers. Batch mode checks the managers
 * together, queue mode one after another; a manager that stays unready is logged and passed over
 * after a time limit. The mode and the hostile Awake action sit in static fields, because Awake
 * can run before the caller holds a pointer, so they must be set before the component is added.
 * Smaller tests cover key lookup in text, step completion and the GameMain event.
 */
#include <gtest/gtest.h>

#include "Engine/Core/LogCapture.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Effect/EffectMa.h"
#include "TessorCode/Events/EventMa.h"
#include "TessorCode/Events/FrameworkEvents.h"
#include "TessorCode/Framework/GameFrameWorkMa.h"
#include "TessorCode/Framework/TessorAssetText.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"

using namespace Tessor;

namespace {

class TestRoot : public GameFrameWorkMa {
    RTTR_ENABLE(GameFrameWorkMa)
public:
    static inline bool queue = false;
    int readyCalls = 0;
    void Awake() override {
        // Awake runs inside AddComponent on an active object, so a test cannot set the mode on the
        // instance in time. It is copied from the static before the base Awake, which depends on
        // it when collecting managers.
        isQueueInitMa = queue;
        GameFrameWorkMa::Awake();
    }
    void OnTessorInit() override { ++readyCalls; }
};

// A manager that reports ready only when told.
class SlowMa : public MaMono<SlowMa> {
    RTTR_ENABLE(MaMono<SlowMa>)
public:
    bool ready = false;
    int inits = 0;
    bool IsInit() const override { return ready; }
    void Init() override { ++inits; }
};

class QuickMa : public MaMono<QuickMa> {
    RTTR_ENABLE(MaMono<QuickMa>)
public:
    int inits = 0;
    void Init() override { ++inits; }
};

}  // namespace

namespace {
using engine::test::Hostile;

// A manager whose moments take a hostile action on itself, its object or the root.
class HostileMa : public MaMono<HostileMa> {
    RTTR_ENABLE(MaMono<HostileMa>)
public:
    static inline Hostile onAwake = Hostile::None;
    static inline Hostile onRelease = Hostile::None;
    static inline Hostile onDisable = Hostile::None;
    static inline engine::Ref<engine::SceneObject> root;
    void Awake() override {
        MaMono<HostileMa>::Awake();
        Act(onAwake);
    }
    void Release() override { Act(onRelease); }
    void OnDisable() override { Act(onDisable); }
    // DestroyImmediate can free this object while its own method is running, so nothing after the
    // switch may touch a member.
    void Act(Hostile h) {
        switch (h) {
            case Hostile::DestroySelf:
                engine::Object::DestroyImmediate(this);
                break;
            case Hostile::DestroyHost:
                engine::Object::DestroyImmediate(gameObject());
                break;
            case Hostile::DestroyNext:
                engine::test::DestroyNowIfAlive(root);
                break;
            default:
                engine::test::ThrowIfAsked(h);
        }
    }
};
}  // namespace

RTTR_REGISTRATION {
    engine::reflect::Class<HostileMa>("Tests.HostileMa").Constructible();
    engine::reflect::Class<TestRoot>("Tests.TestRoot").Constructible();
    engine::reflect::Class<SlowMa>("Tests.SlowMa").Constructible();
    engine::reflect::Class<QuickMa>("Tests.QuickMa").Constructible();
}

class GameFrameWorkMaTest : public engine::test::EngineTest {
protected:
    int readyEvents = 0;
    void OnReady() { ++readyEvents; }
    void SetUp() override {
        EngineTest::SetUp();
        // The static outlives a test, so a queue test would otherwise switch the next one to queue
        // mode.
        TestRoot::queue = false;
        EventMa::Register(TessorInitArgs::EventId, this, &GameFrameWorkMaTest::OnReady);
    }
    void TearDown() override {
        EventMa::Unregister(TessorInitArgs::EventId, this, &GameFrameWorkMaTest::OnReady);
        EngineTest::TearDown();
    }
    // A root object with the managers as components of children (inactive first, then the root).
    TestRoot* MakeRoot(bool withSlow) {
        auto* go = engine::SceneObject::Create("Root");
        // An inactive root holds back Awake until the children and the root component are in
        // place; activating it then wakes them, so the root finds its managers already there.
        go->SetActive(false);
        auto* quick = engine::SceneObject::Create("Quick", go->transform());
        quick->AddComponent<QuickMa>();
        if (withSlow) engine::SceneObject::Create("Slow", go->transform())->AddComponent<SlowMa>();
        auto* root = go->AddComponent<TestRoot>();
        go->SetActive(true);
        return root;
    }
    int NotInitLines() const {
        int n = 0;
        for (const auto& l : log->lines())
            if (l.text == "not init Ma :False") ++n;
        return n;
    }
};

TEST_F(GameFrameWorkMaTest, BatchOfReadyManagersCompletesInTheFirstFrame) {
    TestRoot* root = MakeRoot(false);
    EXPECT_EQ(QuickMa::I()->inits, 1);  // once at wake
    ASSERT_TRUE(root->systemDic.count("effect") && root->systemDic.count("entity") &&
                root->systemDic.count("ui"));
    Step(1);
    EXPECT_EQ(QuickMa::I()->inits, 2);  // and once in the first check
    EXPECT_EQ(root->readyCalls, 1);
    EXPECT_EQ(readyEvents, 1);
}

TEST_F(GameFrameWorkMaTest, ManagerNeverReadyTimesOutInBothModes) {
    for (bool queue : {false, true}) {
        SCOPED_TRACE(queue ? "queue" : "batch");
        log->Clear();
        readyEvents = 0;
        TestRoot::queue = queue;
        auto* go = engine::SceneObject::Create("Root");
        auto* root = go->AddComponent<TestRoot>();
        if (queue) {
            // Queue mode collects nothing at wake; the root's pack list is maAll.
            root->AddMB<SlowMa>("Slow");
            root->AddMB<QuickMa>("Quick");
        } else {
            root->AddMB<SlowMa>("Slow");
        }
        // The limit lies between 5.4 and 6.4 seconds: no log line at the first mark, one at the
        // second. Batch mode has then announced readiness although SlowMa never became ready,
        // while queue mode still owes QuickMa its turn and announces within the next 0.6 seconds.
        StepSeconds(5.4f, 0.1f);
        EXPECT_EQ(NotInitLines(), 0);
        EXPECT_EQ(readyEvents, 0);
        StepSeconds(1.0f, 0.1f);
        EXPECT_EQ(NotInitLines(), 1);
        if (queue) {
            // The next manager still takes its interval before the run completes.
            EXPECT_EQ(readyEvents, 0);
            StepSeconds(0.6f, 0.1f);
        }
        EXPECT_EQ(readyEvents, 1);
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(GameFrameWorkMaTest, QueueOfReadyManagersTakesOneIntervalEach) {
    TestRoot::queue = true;
    auto* root = engine::SceneObject::Create("Root")->AddComponent<TestRoot>();
    root->AddMB<QuickMa>("A");
    root->AddMB<EffectMa>("B");
    root->AddMB<QuickMa>("C");
    // Three managers at about half a second each need 1.5 seconds, so nothing is announced at 1.4
    // and the event has come by 1.6.
    StepSeconds(1.4f, 0.1f);
    EXPECT_EQ(readyEvents, 0);
    StepSeconds(0.2f, 0.1f);
    EXPECT_EQ(readyEvents, 1);
}

TEST_F(GameFrameWorkMaTest, DuplicateAddAndDestroyedManagersAreSkipped) {
    auto* root = engine::SceneObject::Create("Root")->AddComponent<TestRoot>();
    EXPECT_FALSE(root->AddMB<EffectMa>("effect").IsEmpty());
    EXPECT_TRUE(root->AddMB<EffectMa>("effect").IsEmpty());
    EXPECT_TRUE(log->Contains("重复组件: effect"));
    auto pack = root->AddPack<SlowMa>();
    EXPECT_TRUE(root->systemDic.count("SlowMa"));
    root->AddPack<QuickMa>("");
    EXPECT_TRUE(root->systemDic.count(""));
    // The slow manager goes away before it is ready: the run does not wait on it.
    root->RemoveMB<SlowMa>();
    // Removing the manager empties the handle kept in the pack. One frame then completes the run,
    // where a SlowMa left in place would hold it for more than five seconds.
    EXPECT_FALSE(pack.LastPack()->ma);
    Step(1);
    EXPECT_EQ(readyEvents, 1);
}

TEST(TessorAssetTextTest, KeyValueLines) {
    EXPECT_EQ(TessorAssetValue("UIDefineClass=UI\nOrmPath=Tables/\r\n", "OrmPath"), "Tables/");
    // The first line matches because it merely starts with the key, and its value ends at the
    // second '=', giving "a" rather than "a=b". The exact key on the next line is not reached.
    EXPECT_EQ(TessorAssetValue("OrmPathX=a=b\nOrmPath=c", "OrmPath"), "a");  // prefix match, first line
    EXPECT_EQ(TessorAssetValue("OrmPath=\n", "OrmPath"), "");
    EXPECT_EQ(TessorAssetValue("OrmPath\n", "OrmPath"), "");
    EXPECT_EQ(TessorAssetValue("", "OrmPath"), "");
}

TEST(IWorkStepTest, CompleteAtTheLastStep) {
    struct Steps : IWorkStep {
        void Prepare() override {}
        engine::Routine SetStart() override { co_return; }
        engine::Routine SetEnd() override { co_return; }
    } s;
    // With 3 steps the last index is 2. Being there is not enough until isStart is set, and index
    // 1 is too early even when started.
    s.stepCounter = 3;
    s.stepIndex = 2;
    EXPECT_FALSE(s.IsComplete());
    s.isStart = true;
    s.stepIndex = 1;
    EXPECT_FALSE(s.IsComplete());
    s.stepIndex = 2;
    EXPECT_TRUE(s.IsComplete());
}

TEST_F(GameFrameWorkMaTest, GameMainAnnouncesTheGameBeforeItsFirstFrame) {
    struct Listener {
        int calls = 0;
        void On() { ++calls; }
    } listener;
    EventMa::Register(GameInitArgs::EventId, &listener, &Listener::On);
    auto* main = engine::SceneObject::Create("Main")->AddComponent<GameMain>();
    EXPECT_EQ(listener.calls, 0);
    Step(1);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_TRUE(main->IsInit());
    // The registration holds the address of a local, so it must be dropped before the scope ends.
    EventMa::Unregister(GameInitArgs::EventId, &listener, &Listener::On);
}

namespace {
class AddMBHostileTest : public GameFrameWorkMaTest, public ::testing::WithParamInterface<Hostile> {
protected:
    void TearDown() override {
        // These statics outlive the test; clearing them before the base teardown keeps a manager
        // that is still alive from acting again while it is taken down.
        HostileMa::onAwake = HostileMa::onRelease = HostileMa::onDisable = Hostile::None;
        HostileMa::root.Reset();
        GameFrameWorkMaTest::TearDown();
    }
};
}  // namespace

// AddMB called from outside any call-out (as a test or a tool does): the new
// manager's Awake destroys itself, its object or the root.
TEST_P(AddMBHostileTest, AwakeOfTheNewManager) {
    auto* rootGo = engine::SceneObject::Create("Root");
    auto* root = rootGo->AddComponent<TestRoot>();
    engine::Ref<TestRoot> rootRef(root);
    HostileMa::root = rootGo;
    HostileMa::onAwake = GetParam();
    MaHandle h = root->AddMB<HostileMa>("Hostile");
    // A throwing Awake does not cost the manager its place: AddMB still returns a valid handle.
    // The destroying actions must yield an empty one.
    if (GetParam() == Hostile::None || engine::test::Throws(GetParam())) {
        EXPECT_TRUE(h);
        if (GetParam() == Hostile::ThrowStd) {
            EXPECT_TRUE(log->Contains("hostile callback"));
        }
    } else {
        EXPECT_FALSE(h);  // the manager is gone: nothing half-made is handed out
        EXPECT_EQ(engine::SceneObject::Find("Hostile"), nullptr);
    }
    if (!rootRef) return;
    // The root stays usable: the name is free again when the host went.
    EXPECT_FALSE(root->AddMB<QuickMa>("Quick").IsEmpty());
    if (GetParam() == Hostile::DestroyHost || GetParam() == Hostile::DestroySelf) {
        // With the action left on, the new manager's Awake would destroy it again and this add
        // would fail too.
        HostileMa::onAwake = Hostile::None;
        EXPECT_TRUE(root->AddMB<HostileMa>("Hostile"));
    }
}

// RemoveMB: the manager's Release or OnDisable destroys its object, itself or the root.
TEST_P(AddMBHostileTest, ReleaseAndDisableOfTheRemovedManager) {
    // The first pass arms Release, the second OnDisable. Each builds its own root, since
    // DestroyNext may have taken the previous one away.
    for (int which = 0; which < 2; ++which) {
        auto* rootGo = engine::SceneObject::Create("Root");
        auto* root = rootGo->AddComponent<TestRoot>();
        engine::Ref<TestRoot> rootRef(root);
        HostileMa::root = rootGo;
        MaHandle h = root->AddMB<HostileMa>("Hostile");
        ASSERT_TRUE(h);
        (which == 0 ? HostileMa::onRelease : HostileMa::onDisable) = GetParam();
        root->RemoveMB<HostileMa>("Hostile");
        HostileMa::onRelease = HostileMa::onDisable = Hostile::None;
        // Whatever the callback did, even a throw, removal must finish: the handle is empty and
        // the object can no longer be found by name. The actions were switched off just before, so
        // the second removal below runs undisturbed.
        EXPECT_FALSE(h);
        EXPECT_EQ(engine::SceneObject::Find("Hostile"), nullptr);
        if (rootRef) {
            EXPECT_TRUE(root->AddMB<HostileMa>("Hostile"));
            root->RemoveMB<HostileMa>("Hostile");
            engine::Object::DestroyImmediate(rootGo);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, AddMBHostileTest,
                         ::testing::Values(Hostile::None, Hostile::DestroySelf, Hostile::DestroyHost,
                                           Hostile::DestroyNext, Hostile::ThrowStd, Hostile::ThrowOther),
                         engine::test::HostileParamName);
