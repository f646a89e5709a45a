/*
 * Checks how an entity takes its systems through preparation, initialisation and completion across
 * frames. A test puts TraceSystem components on a scene root, hands the root to the entity with
 * SetRoot, calls PrepareInit and then steps frames, because the work runs later and not inside the
 * call. Each system appends its calls to one shared trace, and the tests compare that trace with
 * the expected order. Later tests disturb the sequence from inside callbacks by removing the
 * entity, adding a system, destroying objects or throwing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "Engine/Reflect/Register.h"
#include "TessorCode/ECS/UWorld.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"

using namespace Tessor::ECS;

namespace {

// Components are created by AddComponent without arguments, so they reach the running test's list
// through this pointer. SetUp must have set it before a TraceSystem is called.
std::vector<std::string>* gTrace = nullptr;

// Records its calls; `ready` false keeps it from ever reporting ready.
class TraceSystem : public USystemMono {
    RTTR_ENABLE(USystemMono)
public:
    bool ready = true;
    std::string label;
    // Nothing in this class assigns it: the entity fills it through the name registered below.
    std::shared_ptr<UEntity> uEntity;
    bool hadTypedEntityAtPrepare = false;
    void PrepareInit() override {
        // Taken at this moment because a check after the run could not tell whether the reference
        // was set before or after preparation.
        hadTypedEntityAtPrepare = uEntity != nullptr;
        // A system counts as ready unless it says otherwise here. That is why queue mode skips
        // Init for systems that leave this alone.
        if (!ready) set_IsInit(false);
        gTrace->push_back(label + ".Prepare");
    }
    std::function<void()> act;  // run once from Init, before it records the call
    void Init() override {
        // The callable is moved out first, so it runs once and lives in a temporary until the call
        // ends, even if it destroys this component's object. The label is read right after, so the
        // component's memory has to outlast such a call.
        if (act) std::exchange(act, nullptr)();
        gTrace->push_back(label + ".Init");
    }
    void EntityCompleteInit() override { gTrace->push_back(label + ".Complete"); }
};

// An entity class of a game, and a system that refers to its entity by that class.
class TankEntityForTyping : public UEntity {
public:
    int hitPoints = 3;
};

class TypedEntitySystem : public USystemMono {
    RTTR_ENABLE(USystemMono)
public:
    std::shared_ptr<TankEntityForTyping> uEntity;
};

struct Fixture {
    engine::SceneObject* root = engine::SceneObject::Create("Root");
    // A null `on` means the root. The label and the ready flag are set after the component exists,
    // which is early enough because they are first read in PrepareInit.
    TraceSystem* Add(const std::string& n, bool ready = true, engine::SceneObject* on = nullptr) {
        auto* s = (on ? on : root)->AddComponent<TraceSystem>();
        s->label = n;
        s->ready = ready;
        return s;
    }
};

class EntityTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        gTrace = &trace;
    }
    std::vector<std::string> trace;
};

}  // namespace

RTTR_REGISTRATION {
    engine::reflect::Class<TraceSystem>("Test.TraceSystem")
        .Constructible()
        .NonPublicField("uEntity", &TraceSystem::uEntity);
    engine::reflect::Class<TypedEntitySystem>("Test.TypedEntitySystem")
        .Constructible()
        .NonPublicField("uEntity", &TypedEntitySystem::uEntity);
}

// A system's "uEntity" may be a std::shared_ptr of the entity's own class: it is
// set when the entity is of that class; an entity of another class leaves it
// empty with one error line.
TEST_F(EntityTest, TypedEntityReferenceOfADerivedClass) {
    for (const bool derived : {true, false}) {
        SCOPED_TRACE(derived ? "entity of the field's class" : "plain entity");
        log->Clear();
        Fixture f;
        auto* s = f.root->AddComponent<TypedEntitySystem>();
        // Held as the base type in both rounds, so the field's class can only be matched against
        // the entity's dynamic type.
        std::shared_ptr<UEntity> entity =
            derived ? std::make_shared<TankEntityForTyping>() : std::make_shared<UEntity>();
        entity->SetRoot(f.root, true);
        entity->PrepareInit();
        Step(1);
        if (derived) {
            ASSERT_EQ(s->uEntity, entity);
            EXPECT_EQ(s->uEntity->hitPoints, 3);
            EXPECT_EQ(log->Count(engine::LogType::Error), 0);
        } else {
            EXPECT_EQ(s->uEntity, nullptr);
            EXPECT_TRUE(log->Contains("'uEntity' of", engine::LogType::Error));
        }
        // Removes this round's systems before the next round builds its own root.
        engine::Object::DestroyImmediate(f.root);
    }
}

TEST_F(EntityTest, InitialisationStepsInBatchAndQueueModes) {
    struct Case {
        bool queue;
        bool oneNeverReady;
        // A system that never gets ready costs one error line in either mode, and none is logged
        // otherwise.
        int errorLines;
    };
    for (const Case& c :
         {Case{false, false, 0}, Case{true, false, 0}, Case{false, true, 1}, Case{true, true, 1}}) {
        SCOPED_TRACE(testing::Message() << "queue " << c.queue << " neverReady " << c.oneNeverReady);
        trace.clear();
        log->Clear();
        Fixture f;
        f.Add("A");
        TraceSystem* b =
            f.Add("B", !c.oneNeverReady, engine::SceneObject::Create("Child", f.root->transform()));
        auto entity = std::make_shared<UEntity>();
        entity->isQueueInitMa = c.queue;
        if (c.queue) entity->initTimer = 0.5f;  // 500 checks of 0.001 s instead of 6000
        int prepared = 0, completed = 0;
        entity->onPrepareInit.Add([&](const std::shared_ptr<UEntity>&) { ++prepared; });
        entity->onComplete.Add([&](const std::shared_ptr<UEntity>& e) {
            ++completed;
            EXPECT_EQ(e, entity);
        });
        entity->SetRoot(f.root, true);
        // SetRoot has gathered A from the root and B from the child object, so systems may sit
        // anywhere below the root.
        ASSERT_EQ(entity->monoList.size(), 2u);
        entity->PrepareInit();
        EXPECT_EQ(prepared, 0);  // preparation waits for the end of the frame
        EXPECT_TRUE(trace.empty());
        // The test never added this component: attaching the root put it there, and it leads from
        // the scene object back to the entity.
        EXPECT_EQ(f.root->GetComponent<UEntityDelivery>()->entity, entity);
        EXPECT_EQ(b->entity, entity);
        Step(1);
        EXPECT_EQ(prepared, 1);
        EXPECT_TRUE(b->hadTypedEntityAtPrepare);
        // Starts at 1 for the step just taken. The limit of 2000 frames in the loop keeps a stuck
        // entity from hanging the test.
        int frames = 1;
        while (!entity->isInit && frames < 2000) Step(1), ++frames;
        // Holds even when B never becomes ready: once the waiting time is used up the entity logs
        // the error and completes anyway.
        ASSERT_TRUE(entity->isInit);
        if (!c.oneNeverReady) {
            EXPECT_LE(frames, 4);
        }
        if (c.oneNeverReady) {
            // Both bounds leave a margin: queue mode makes 500 checks and must pass 400 frames,
            // batch mode makes 600 and must pass 500.
            EXPECT_GT(frames, c.queue ? 400 : 500);  // 6 / 0.01 checks, each at least a frame
        }
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(log->Count(engine::LogType::Error), c.errorLines);
        if (c.errorLines) {
            EXPECT_TRUE(log->Contains("not init Ma :False", engine::LogType::Error));
        }
        // Queue mode initialises only systems that are not ready yet.
        std::vector<std::string> expected = {"A.Prepare", "B.Prepare"};
        if (!c.queue) expected.push_back("A.Init");
        // With the queue on and B not ready, the trace is A.Prepare, B.Prepare, B.Init,
        // A.Complete, B.Complete: A is skipped as already ready.
        if (!c.queue || c.oneNeverReady) expected.push_back("B.Init");
        // Completion reaches both systems, including one that never became ready.
        expected.insert(expected.end(), {"A.Complete", "B.Complete"});
        EXPECT_EQ(trace, expected);
        engine::Object::DestroyImmediate(f.root);
    }
}

TEST_F(EntityTest, InitOrderListPicksAndOrdersTheSystems) {
    Fixture f;
    TraceSystem* a = f.Add("A");
    TraceSystem* b = f.Add("B");
    f.Add("Unlisted");
    // The list decides both membership and order, so "Unlisted" must not appear in the trace at
    // all although it sits on the same object.
    f.root->AddComponent<UMonoInitOrder>()->orderList = {b, a};
    auto entity = std::make_shared<UEntity>();
    entity->SetRoot(f.root, true);
    entity->PrepareInit();
    StepSeconds(0.2f);
    ASSERT_TRUE(entity->isInit);
    // Each stage finishes for both systems before the next one starts, and the listed order holds
    // within every stage.
    std::vector<std::string> expected = {"B.Prepare", "A.Prepare",  "B.Init",
                                         "A.Init",    "B.Complete", "A.Complete"};
    EXPECT_EQ(trace, expected);
    EXPECT_TRUE(entity->IsSystem<TraceSystem>());
}

TEST_F(EntityTest, RemovedAndDroppedDuringItsOwnInitialisation) {
    Fixture f;
    f.Add("A");
    UWorld world;
    std::weak_ptr<UEntity> weak;
    {
        // The inner scope ends this strong reference before any frame runs. After that only the
        // world and the running routine can keep the entity alive.
        auto entity = world.CreateEntity(-1);
        weak = entity;
        // Captures the world but not the entity: a stored shared_ptr to the entity in its own
        // callback would be a cycle, and the weak pointer would never expire.
        entity->onPrepareInit.Add([&world](const std::shared_ptr<UEntity>& e) {
            world.RemoveEn(e);
            // Takes the scene objects away as well, so the routine resumes with neither a world
            // entry nor live systems.
            engine::Object::DestroyImmediate(engine::SceneObject::Find("Root"));
        });
        entity->SetRoot(f.root, true);
        entity->PrepareInit();
    }
    StepSeconds(0.2f);
    EXPECT_TRUE(world.entityList.empty());
    EXPECT_TRUE(weak.expired());  // the routine let it go when it finished
    EXPECT_EQ(log->Count(engine::LogType::Exception), 0);
}

TEST_F(EntityTest, LookupsByKind) {
    UEntity e;
    auto hp = e.AddComponent<UComHP>();
    auto sys = e.AddUSystem<USystem>();
    EXPECT_EQ(e.GetComponent<UComHP>(), hp);
    // UComHP is the only component, so a request for its base type must return that same object.
    EXPECT_EQ(e.GetComponent<UBaseComponent>(), hp);  // derived types match
    EXPECT_EQ(e.GetUSystem<USystem>(), sys);
    EXPECT_FALSE(e.IsSystem<USystemMono>());  // plain systems are not system components
    EXPECT_EQ(e.GetUSystemMono<TraceSystem>(), nullptr);
    std::vector<std::string> seen;
    e.onComponentChange.Add([&](const std::string& m, const std::string& op) { seen = {m, op}; });
    e.Notification("hp", "set");
    EXPECT_EQ(seen, (std::vector<std::string>{"hp", "set"}));
}

// A system added while the entity prepares is referenced, prepared and
// initialised, and the entity waits for it.
TEST_F(EntityTest, ASystemAddedInOnPrepareInitTakesPart) {
    Fixture f;
    f.Add("A");
    UWorld world;
    auto entity = world.CreateEntity(-1);
    TraceSystem* late = nullptr;
    entity->onPrepareInit.Add([&](const std::shared_ptr<UEntity>& e) {
        // Created after SetRoot has gathered the systems, so the entity learns of it only through
        // AddSystemRang. It starts out not ready, which is what makes the entity's waiting visible
        // below.
        late = f.Add("Late", false);
        e->AddSystemRang({engine::Ref<USystemMono>(late)});
    });
    entity->SetRoot(f.root, true);
    entity->PrepareInit();
    StepSeconds(0.3f);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->entity, entity);
    EXPECT_TRUE(late->hadTypedEntityAtPrepare);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "Late.Init"), trace.end());
    EXPECT_FALSE(entity->isInit);  // it waits for the late system
    // Readiness can be reported from outside Init; the entity notices it at a later check and
    // completes.
    late->set_IsInit(true);
    StepSeconds(0.3f);
    EXPECT_TRUE(entity->isInit);
}

namespace {
using engine::test::Hostile;
class EntityHostileTest : public EntityTest, public ::testing::WithParamInterface<Hostile> {};
}  // namespace

// Three systems: A on the root, H (the hostile one) and N on children. H's Init
// acts, then records its call (reading its own fields); the others are
// initialised and completed once each, and a new entity still initialises.
TEST_P(EntityHostileTest, ASystemsInitDuringInitialisation) {
    const Hostile h = GetParam();
    Fixture f;
    f.Add("A");
    engine::SceneObject* hostileObj = engine::SceneObject::Create("H", f.root->transform());
    engine::SceneObject* nextObj = engine::SceneObject::Create("N", f.root->transform());
    TraceSystem* hs = f.Add("H", true, hostileObj);
    // Comes after H in the order, so H's action strikes while N still waits for its own Init.
    f.Add("N", true, nextObj);
    // f.root is a raw pointer and cannot show that its object was destroyed; this reference can,
    // and it guards the clean-up further down.
    engine::Ref<engine::SceneObject> rootRef(f.root);
    // Capturing locals by reference is fine here because the action runs inside the Step calls of
    // this same test.
    hs->act = [&] {
        switch (h) {
            case Hostile::DestroyHost:
                engine::Object::DestroyImmediate(f.root);
                break;
            case Hostile::DestroySelf:
                engine::Object::DestroyImmediate(hostileObj);
                break;
            case Hostile::DestroyNext:
                engine::Object::DestroyImmediate(nextObj);
                break;
            // The throwing kinds end up here. The exception leaves Init before its trace entry is
            // made.
            default:
                engine::test::ThrowIfAsked(h);
        }
    };
    auto entity = std::make_shared<UEntity>();
    int completed = 0;
    entity->onComplete.Add([&](const std::shared_ptr<UEntity>&) { ++completed; });
    entity->SetRoot(f.root, true);
    entity->PrepareInit();
    for (int i = 0; i < 20 && !entity->isInit; ++i) Step(1);
    // The entity must finish in every case, even with its whole root destroyed halfway, and must
    // report completion exactly once.
    ASSERT_TRUE(entity->isInit);
    EXPECT_EQ(completed, 1);
    auto count = [&](const std::string& s) { return std::count(trace.begin(), trace.end(), s); };
    EXPECT_EQ(count("A.Init"), 1);
    EXPECT_EQ(count("N.Init"), h == Hostile::DestroyNext || h == Hostile::DestroyHost ? 0 : 1);
    // Destroying itself or its host does not cut H's Init short, so the entry is missing only when
    // it throws.
    EXPECT_EQ(count("H.Init"), engine::test::Throws(h) ? 0 : 1);
    if (engine::test::Throws(h)) {
        EXPECT_TRUE(log->Contains("USystemMono.Init"));
    }
    const bool rootGone = h == Hostile::DestroyHost;
    EXPECT_EQ(count("A.Complete"), rootGone ? 0 : 1);
    EXPECT_EQ(count("N.Complete"), rootGone || h == Hostile::DestroyNext ? 0 : 1);
    // A throwing H still gets its completion call; only losing its object takes that away.
    EXPECT_EQ(count("H.Complete"), rootGone || h == Hostile::DestroySelf ? 0 : 1);
    // In the DestroyHost case the root is already gone and must not be destroyed a second time.
    if (rootRef) engine::Object::DestroyImmediate(f.root);
    // Still usable: a new entity initialises.
    trace.clear();
    Fixture g;
    g.Add("B");
    auto again = std::make_shared<UEntity>();
    again->SetRoot(g.root, true);
    again->PrepareInit();
    for (int i = 0; i < 20 && !again->isInit; ++i) Step(1);
    EXPECT_TRUE(again->isInit);
    EXPECT_EQ(trace, (std::vector<std::string>{"B.Prepare", "B.Init", "B.Complete"}));
    engine::Object::DestroyImmediate(g.root);
}

// The three destroying kinds have their own cases in the action's switch, and the two throwing
// kinds fall through to its default.
INSTANTIATE_TEST_SUITE_P(Hostile, EntityHostileTest,
                         ::testing::Values(Hostile::DestroyHost, Hostile::DestroySelf, Hostile::DestroyNext,
                                           Hostile::ThrowStd, Hostile::ThrowOther),
                         engine::test::HostileParamName);
