/*
 * Drives behaviours through creation, frames, activation and destruction, and compares the order
 * of their callbacks with an expected list. A recording component appends a tagged string per
 * callback to one global list, which the fixture empties before each test and the tests empty
 * again between phases so that a comparison covers one phase. Frames advance when a test steps the
 * loop with a chosen length, so timing results follow from arithmetic on those lengths. Later
 * tests cover delayed calls, startup and stage hooks, waking of dormant scenes, and objects
 * destroyed from inside their own callbacks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/PlayerLoop.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

namespace {

// Global rather than a member of the component, so the events of OnDisable and OnDestroy can still
// be read after the component is gone.
std::vector<std::string> g_events;

class Recorder : public Behaviour {
public:
    std::string tag_;
    void Awake() override { g_events.push_back(tag_ + ".Awake"); }
    void OnEnable() override { g_events.push_back(tag_ + ".OnEnable"); }
    void Start() override { g_events.push_back(tag_ + ".Start"); }
    void FixedUpdate() override { g_events.push_back(tag_ + ".FixedUpdate"); }
    void Update() override { g_events.push_back(tag_ + ".Update"); }
    void LateUpdate() override { g_events.push_back(tag_ + ".LateUpdate"); }
    void OnGUI() override { g_events.push_back(tag_ + ".OnGUI"); }
    void OnDisable() override { g_events.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(tag_ + ".OnDestroy"); }
    void OnApplicationQuit() override { g_events.push_back(tag_ + ".Quit"); }
};

// Overrides no callback, so it has nothing for a frame to run.
class Quiet : public Behaviour {};

// On an active object the first two events carry an empty tag, because the tag arrives after
// AddComponent returns. On an inactive or dormant one they are tagged, since waking comes later.
Recorder* AddRecorder(SceneObject* o, const std::string& tag) {
    auto* r = o->AddComponent<Recorder>();
    r->tag_ = tag;
    return r;
}

class LifecycleTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, then the list is emptied, so events left by an earlier
        // test cannot leak into this one.
        EngineTest::SetUp();
        g_events.clear();
    }
};

}  // namespace

TEST_F(LifecycleTest, MomentsRunInTheDocumentedOrder) {
    auto* o = SceneObject::Create("A");
    // Tag set after AddComponent: Awake and OnEnable run inside AddComponent.
    g_events.clear();
    auto* r = o->AddComponent<Recorder>();
    r->tag_ = "r";
    EXPECT_EQ(g_events, (std::vector<std::string>{".Awake", ".OnEnable"}));
    g_events.clear();
    Step(1, 0.02f);  // exactly one fixed step
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate", "r.OnGUI"}));
    g_events.clear();
    Object::Destroy(o);
    EXPECT_TRUE(g_events.empty());  // deferred to the end of the frame
    // The object was marked before this frame, yet it still gets Update, LateUpdate and OnGUI;
    // OnDisable and OnDestroy follow them. At 0.01 s the frame is half a fixed step, hence no
    // FixedUpdate.
    Step(1, 0.01f);                 // no fixed step due yet
    EXPECT_EQ(g_events, (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnGUI", "r.OnDisable",
                                                  "r.OnDestroy"}));
}

TEST_F(LifecycleTest, FixedStepsFollowAccumulatedTimeAndTimeScale) {
    auto* o = SceneObject::Create("A");
    AddRecorder(o, "r");
    // A frame of zero length gets Start out of the way without adding to the accumulated time.
    Step(1, 0.0f);
    auto count = [] { return std::count(g_events.begin(), g_events.end(), "r.FixedUpdate"); };
    g_events.clear();
    // One frame of 0.05 s holds two and a half fixed steps, so the total reaches 25 just when the
    // remainder is carried from frame to frame.
    Step(10, 0.05f);  // 0.5 s → 25 steps of 0.02
    EXPECT_EQ(count(), 25);
    g_events.clear();
    Time::set_timeScale(0.5f);
    // Each frame adds 0.04 * 0.5 = 0.02 s of scaled time, which is one fixed step per frame.
    Step(10, 0.04f);  // 0.2 s scaled → 10 steps
    EXPECT_EQ(count(), 10);
    g_events.clear();
    Time::set_timeScale(0.0f);
    Step(10, 0.04f);
    EXPECT_EQ(count(), 0);
}

TEST_F(LifecycleTest, DeltaTimeIsCappedAndFixedInsidePhysicsStep) {
    // One frame of two seconds: the scaled delta is cut to a third of a second, while the unscaled
    // delta and the real time keep the full two.
    Step(1, 2.0f);
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 2.0f, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0f, 1e-6);
    EXPECT_EQ(Time::frameCount(), 1);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationAndDisabledBehaviourStillAwakes) {
    auto* o = SceneObject::Create("A");
    o->SetActive(false);
    auto* r = AddRecorder(o, "r");
    EXPECT_TRUE(g_events.empty());
    o->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    g_events.clear();
    // Awake belongs to the first activation alone; switching off and on again gives just the
    // OnDisable and OnEnable pair.
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));

    auto* p = SceneObject::Create("B");
    p->SetActive(false);
    auto* d = AddRecorder(p, "d");
    // Disabled while its object is still inactive, so activation wakes the behaviour but does not
    // enable it: Awake comes without OnEnable.
    d->set_enabled(false);
    g_events.clear();
    p->SetActive(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"d.Awake"}));
    (void)r;
}

TEST_F(LifecycleTest, ChildrenFollowParentActivation) {
    auto* parent = SceneObject::Create("P");
    auto* child = SceneObject::Create("C", parent->transform());
    AddRecorder(child, "c");
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag stays set; it is inactive through its parent, and so it comes back when
    // the parent does.
    EXPECT_TRUE(child->activeSelf());
    Step();
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "c.Update"), 0);
    parent->SetActive(true);
    // Drops the events of the reactivation. No frame has run with the child active so far, so its
    // Start is still pending and must come first.
    g_events.clear();
    Step();
    EXPECT_EQ(g_events.front(), "c.Start");
}

TEST_F(LifecycleTest, StartRunsOnceEvenWhenReenabled) {
    auto* o = SceneObject::Create("A");
    auto* r = AddRecorder(o, "r");
    Step();
    r->set_enabled(false);
    r->set_enabled(true);
    // Start already ran in the first frame, so enabling again must not queue it a second time.
    Step();
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "r.Start"), 1);
}

TEST_F(LifecycleTest, DisabledBeforeStartStartsWhenEnabled) {
    auto* o = SceneObject::Create("A");
    auto* r = AddRecorder(o, "r");
    // Disabled after Awake and OnEnable but before any frame, so Start has to wait until a frame
    // finds the behaviour enabled.
    r->set_enabled(false);
    Step();
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "r.Start"), 0);
    r->set_enabled(true);
    Step();
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "r.Start"), 1);
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
    struct Thrower : Behaviour {
        void Update() override { throw std::runtime_error("boom"); }
    };
    auto* o = SceneObject::Create("A");
    o->AddComponent<Thrower>();
    // Shares the object with the throwing behaviour, so its single Update shows that the exception
    // stopped neither the object nor the frame.
    AddRecorder(o, "r");
    Step();
    EXPECT_TRUE(log->Contains("boom", LogType::Exception));
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "r.Update"), 1);
}

TEST_F(LifecycleTest, ShutdownCallsQuitThenDestroys) {
    auto* o = SceneObject::Create("A");
    AddRecorder(o, "r");
    Step();
    g_events.clear();
    // The list is read after the shutdown has destroyed the recorder, which works because it holds
    // copies of the strings. Just the two ends are pinned: Quit first, OnDestroy last.
    PlayerLoop::Shutdown();
    ASSERT_FALSE(g_events.empty());
    EXPECT_EQ(g_events.front(), "r.Quit");
    EXPECT_EQ(g_events.back(), "r.OnDestroy");
}

TEST_F(LifecycleTest, BehavioursWithoutCallbacksLeaveTheLists) {
    auto* o = SceneObject::Create("A");
    // Three components without callbacks sit ahead of the recorder; it must still get exactly one
    // Update in each of the three frames.
    for (int i = 0; i < 3; ++i) o->AddComponent<Quiet>();
    AddRecorder(o, "r");
    Step(3);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "r.Update"), 3);
}

TEST_F(LifecycleTest, DelayedInvokeRunsAfterGameTime) {
    auto* o = SceneObject::Create("A");
    auto* r = AddRecorder(o, "r");
    int calls = 0;
    r->Invoke([&] { ++calls; }, 0.5f);
    // Nine frames reach 0.45 s, short of the delay; two more reach 0.55 s and pass it.
    StepSeconds(0.45f, 0.05f);
    EXPECT_EQ(calls, 0);
    StepSeconds(0.1f, 0.05f);
    EXPECT_EQ(calls, 1);
    // A destroyed owner's pending call never runs.
    r->Invoke([&] { ++calls; }, 0.1f);
    // Destruction happens at the end of the next frame, at 0.05 s, before the pending call falls
    // due at 0.1 s.
    Object::Destroy(o);
    StepSeconds(0.5f, 0.05f);
    EXPECT_EQ(calls, 1);
}

TEST_F(LifecycleTest, StartupHooksRunOnceAfterFirstSceneLoad) {
    int runs = 0;
    PlayerLoop::AddStartupHook([&] { ++runs; });
    PlayerLoop::NotifySceneLoaded();
    // The hook was used up by the first notification, so a second scene load leaves the count at
    // 1.
    PlayerLoop::NotifySceneLoaded();
    EXPECT_EQ(runs, 1);
}

TEST_F(LifecycleTest, WakingLoadedTreesLetsAwakeFindLaterObjects) {
    struct Seeker : Behaviour {
        SceneObject* found = nullptr;
        void Awake() override { found = SceneObject::Find("Later"); }
    };
    // While the scene is dormant, adding components runs no Awake. The seeker is created before
    // the object it looks for, so its search succeeds only if waking waits until both exist.
    scene->set_dormant(true);
    auto* first = SceneObject::Create("First");
    auto* seeker = first->AddComponent<Seeker>();
    auto* later = SceneObject::Create("Later");
    AddRecorder(later, "later");
    EXPECT_TRUE(g_events.empty());  // dormant: nothing woke
    scene->set_dormant(false);
    // Clearing the flag is followed by an explicit wake of the root objects, which is what runs
    // the Awake calls held back so far.
    SceneObject::WakeTrees(scene->GetRootGameObjects());
    EXPECT_EQ(seeker->found, later);
    EXPECT_EQ(g_events, (std::vector<std::string>{"later.Awake", "later.OnEnable"}));
}

namespace {

// Destroys its object (or itself) at once from one chosen moment.
std::string g_destroyAt;
// Chooses the target: the component alone when true, its whole object when false.
bool g_destroySelfOnly = false;

class ImmediateDestroyer : public Behaviour {
public:
    // Nothing touches a member after the destroy call, since the component may be gone by then.
    // One moment is chosen at a time, so an OnDisable raised by a destruction begun elsewhere does
    // not start a second one.
    void Act(const char* moment) {
        if (g_destroyAt != moment) return;
        if (g_destroySelfOnly) {
            Object::DestroyImmediate(this);
        } else {
            Object::DestroyImmediate(gameObject());
        }
    }
    void Awake() override { Act("Awake"); }
    void OnEnable() override { Act("OnEnable"); }
    void Start() override { Act("Start"); }
    void Update() override { Act("Update"); }
    void OnDisable() override { Act("OnDisable"); }
};

}  // namespace

TEST_F(LifecycleTest, DestroyImmediateFromOwnCallbackIsSafe) {
    struct Case {
        const char* moment;
        bool selfOnly;
        bool addToActive;  // the behaviour joins an active object, else the object is switched on later
    };
    // Awake and OnEnable are tried both ways because they can run inside AddComponent or inside
    // SetActive. The later moments come from frames or from switching the object off, so one way
    // of adding is enough.
    const Case cases[] = {
        {"Awake", false, true},    {"Awake", false, false},   {"Awake", true, true},
        {"Awake", true, false},    {"OnEnable", false, true}, {"OnEnable", false, false},
        {"OnEnable", true, true},  {"OnEnable", true, false}, {"Start", false, true},
        {"Start", true, true},     {"Update", false, true},   {"OnDisable", false, true},
        {"OnDisable", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.moment) + (c.selfOnly ? " (component)" : " (object)") +
                     (c.addToActive ? "" : " (activated later)"));
        g_destroyAt = c.moment;
        g_destroySelfOnly = c.selfOnly;
        auto* other = SceneObject::Create("Other");
        auto* rec = AddRecorder(other, "other");
        auto* o = SceneObject::Create("Victim");
        SceneObject::Create("Child", o->transform());
        // The raw pointer may dangle once a callback destroys the object; this reference tells
        // whether it still exists.
        Ref<SceneObject> obj(o);
        if (!c.addToActive) o->SetActive(false);
        // The returned pointer is not kept, as the component may already be destroyed when the
        // call returns. The raw object pointer is used again just in the inactive case, where no
        // callback has run yet.
        o->AddComponent<ImmediateDestroyer>();
        if (!c.addToActive) o->SetActive(true);
        Step(2, 0.02f);
        // Frames alone do not raise OnDisable, so this case needs the object switched off.
        if (std::string(c.moment) == "OnDisable" && !obj.IsNull()) obj->SetActive(false);
        Step(1, 0.02f);
        if (c.selfOnly) {
            ASSERT_FALSE(obj.IsNull());
            EXPECT_EQ(obj->GetComponent<ImmediateDestroyer>(), nullptr);
        } else {
            EXPECT_TRUE(obj.IsNull());
        }
        // An unrelated behaviour still got its Start, so the destruction did not cut the frame
        // short for others.
        EXPECT_TRUE(rec->started());
        Object::DestroyImmediate(other);
        // In the component cases the object survives and has to be removed before the next case.
        if (Object* left = obj.TryGet()) Object::DestroyImmediate(left);
    }
    g_destroyAt.clear();
}

// Stage hooks run in their order, and every change of the hooks shows at the
// next walk: one removed by an earlier hook of the walk does not run in it nor
// after, one added during the walk runs from the next, and what a removed hook
// holds is let go once no walk holds it.
TEST_F(LifecycleTest, StageHooksRunInOrderAndChangesTakeEffectAtTheNextPass) {
    std::vector<std::string> ran;
    auto held = std::make_shared<int>(7);
    int late = -1;
    // Added before the killer but with order 5 against its 1, so the order value and not the time
    // of adding must let the killer run first.
    int victim = PlayerLoop::AddHook(
        LoopStage::AfterUpdate, [&ran, held] { ran.push_back("victim" + std::to_string(*held)); }, 5);
    int killer = -1;
    killer = PlayerLoop::AddHook(
        LoopStage::AfterUpdate,
        [&] {
            ran.push_back("killer");
            // The id doubles as a guard: once set to -1, later frames neither remove the victim
            // nor add another late hook.
            if (victim >= 0) {
                PlayerLoop::RemoveHook(victim);
                victim = -1;
                late = PlayerLoop::AddHook(
                    LoopStage::AfterUpdate, [&ran] { ran.push_back("late"); }, 9);
            }
        },
        1);
    const int start = PlayerLoop::AddHook(LoopStage::FrameStart, [&ran] { ran.push_back("start"); });
    const std::weak_ptr<int> watch = held;
    // The copy inside the victim's closure is now the last owner, so the weak pointer expires
    // exactly when that closure is freed.
    held.reset();
    PlayerLoop::Step(1.0f / 60.0f);
    // The late hook is missing although its order 9 comes after the killer's 1: it joined during
    // this walk.
    EXPECT_EQ(ran, (std::vector<std::string>{"start", "killer"}));
    EXPECT_TRUE(watch.expired());
    ran.clear();
    PlayerLoop::Step(1.0f / 60.0f);
    EXPECT_EQ(ran, (std::vector<std::string>{"start", "killer", "late"}));
    ran.clear();
    PlayerLoop::RemoveHook(killer);
    PlayerLoop::RemoveHook(late);
    PlayerLoop::Step(1.0f / 60.0f);
    EXPECT_EQ(ran, (std::vector<std::string>{"start"}));
    // The closure refers to a local of this test, so the hook is removed before that local goes
    // out of scope.
    PlayerLoop::RemoveHook(start);
}
