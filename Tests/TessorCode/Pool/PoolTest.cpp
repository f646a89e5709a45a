/*
 * Checks the named object pools behind PoolMa, the plain Pool and the PoolMonoMa component. PoolMa
 * keeps its pools in the static map dic, so the fixture empties that map before and after a test.
 * Objects enter a pool through RecycleObj or as copies made by PreCreate from a template set with
 * PrepareObj, and leave through SpawnObj. PoolCounter records the notifications that go with this
 * traffic and can run one action in the middle of a give-back or clear, which the re-entrancy and
 * hostile tests build on.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>

#include "Engine/Core/Application.h"
#include "Engine/Core/Scene.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Serialize/SceneManager.h"
#include "TessorCode/Pool/OUPoolRecycle.h"
#include "TessorCode/Pool/Pool.h"
#include "TessorCode/Pool/PoolMa.h"
#include "TessorCode/Pool/PoolMonoMa.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"

namespace Tessor::test {

// Counts its pool calls.
class PoolCounter : public engine::Behaviour, public IPoolObjectBase {
    RTTR_ENABLE(engine::Behaviour)
public:
    int inits = 0;
    int uninits = 0;
    std::function<void()> onUnInit;  // runs once, on the next give-back or clear
    void PoolInitObject() override { ++inits; }
    void PoolUnInitObject() override {
        // Counted first, with the action moved into a local, so no member is touched after f()
        // runs and the action may destroy this component. Emptying onUnInit beforehand also stops
        // an action that gives the object back from running itself again.
        ++uninits;
        // Taken out and emptied: a moved-from std::function need not be empty (libc++ keeps it).
        if (auto f = std::exchange(onUnInit, nullptr)) f();
    }
};

}  // namespace Tessor::test

// RTTR runs this block during static initialisation, so the type is known before the first test
// adds the component.
RTTR_REGISTRATION {
    using namespace engine::reflect;
    using Tessor::test::PoolCounter;
    Class<PoolCounter>("Tests.PoolCounter").Constructible().Field("inits", &PoolCounter::inits);
}

namespace Tessor::test {

using engine::Ref;
using engine::SceneObject;

class PoolTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Empties the map itself rather than calling PoolMa::Clear, and does so once the engine
        // set-up is done.
        PoolMa::dic.clear();
    }
    void TearDown() override {
        // Must come before the base TearDown: clearing destroys the pool roots, which needs the
        // engine still running.
        PoolMa::Clear();
        EngineTest::TearDown();
    }
    // The child lets a test see that a copy includes the hierarchy, and the OUPoolRecycle
    // component gives the typed SpawnObj something to find.
    static SceneObject* MakeTemplate(const std::string& name) {
        SceneObject* go = SceneObject::Create(name);
        SceneObject::Create("Child", go->transform());
        go->AddComponent<OUPoolRecycle>();
        return go;
    }
};

TEST_F(PoolTest, FirstRecycledObjectBecomesTemplateAndIsStoredOnce) {
    SceneObject* fx = MakeTemplate("Fx");
    PoolMa::RecycleObj("fx", fx);
    // Giving back an object that is already stored changes nothing; a second entry would let two
    // callers receive the same object.
    PoolMa::RecycleObj("fx", fx);
    EXPECT_EQ(PoolMa::HasCount("fx"), 1);
    EXPECT_FALSE(fx->activeSelf());

    // The untyped calls use a pool of Transforms, so the stored items and the template are
    // compared as transforms, not as scene objects.
    auto* pool = dynamic_cast<GameObjectPool<engine::Transform>*>(PoolMa::dic.at("fx").get());
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->duplicate.TryGet(), fx->transform());
    EXPECT_EQ(fx->transform()->parent(), pool->root->transform());
    EXPECT_EQ(pool->root->name(), "Transform");  // a pool made on recycle keeps the type name

    // With nullptr as the fallback, the result can only have come from the pool.
    EXPECT_EQ(PoolMa::SpawnObj("fx", nullptr), fx);  // the very object
    EXPECT_EQ(PoolMa::HasCount("fx"), 0);
}

TEST_F(PoolTest, PreparedPoolHandsOutPrecreatedCopiesThenMakesNewOnes) {
    SceneObject* shell = MakeTemplate("Shell");
    // Registers the template without storing it: the count of 3 below comes from PreCreate alone,
    // and shell itself is not handed out.
    PoolMa::PrepareObj("shell", shell);
    PoolMa::PreCreate("shell", 3);
    PoolMa::PreCreate("shell", 0);       // below 1: nothing
    PoolMa::PreCreate("nosuchpool", 2);  // no pool: nothing
    ASSERT_EQ(PoolMa::HasCount("shell"), 3);
    EXPECT_EQ(PoolMa::HasCount("nosuchpool"), 0);

    auto* pool = dynamic_cast<GameObjectPool<engine::Transform>*>(PoolMa::dic.at("shell").get());
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->root->name(), "shellPool");
    // Copied before the spawns, which take entries out of pool->data.
    std::vector<SceneObject*> stored;
    for (auto& h : pool->data) stored.push_back(h->gameObject());

    for (int i = 0; i < 3; ++i) {
        SceneObject* s = PoolMa::SpawnObj("shell", nullptr);
        ASSERT_NE(s, nullptr);
        // The first spawn gives stored[2], the last stored[0].
        EXPECT_EQ(s, stored[2 - i]);  // last in, first out
        // A spawned object is still inactive and still under the pool's root; switching it on and
        // moving it is left to the caller.
        EXPECT_FALSE(s->activeSelf());
        EXPECT_EQ(s->transform()->parent(), pool->root->transform());
        EXPECT_NE(s, shell);
        EXPECT_EQ(s->transform()->childCount(), 1u);
    }
    // The three copies are used up, so this one is made from the template.
    SceneObject* fourth = PoolMa::SpawnObj("shell", nullptr);
    ASSERT_NE(fourth, nullptr);
    EXPECT_TRUE(std::find(stored.begin(), stored.end(), fourth) == stored.end());
    EXPECT_NE(fourth, shell);
    EXPECT_NE(fourth->GetComponent<OUPoolRecycle>(), nullptr);
}

TEST_F(PoolTest, SpawnWithoutPoolCopiesTheFallbackAndMakesNoPool) {
    SceneObject* t = MakeTemplate("Mine");
    SceneObject* copy = PoolMa::SpawnObj("mine", t);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, t);
    EXPECT_EQ(PoolMa::HasCount("mine"), 0);
    EXPECT_TRUE(PoolMa::dic.empty());
    // Neither a pool nor a fallback: the answer is null.
    EXPECT_EQ(PoolMa::SpawnObj("mine", nullptr), nullptr);
    // The typed form gives the component of the copy.
    auto* marker = PoolMa::SpawnObj<OUPoolRecycle>("mine", t);
    ASSERT_NE(marker, nullptr);
    EXPECT_NE(marker->gameObject(), t);
}

TEST_F(PoolTest, ClearDestroysRootsWithStoredObjects) {
    SceneObject* a = MakeTemplate("A");
    PoolMa::PrepareObj("a", a);
    PoolMa::PreCreate("a", 2);
    SceneObject* b = MakeTemplate("B");
    // Unlike a, which only serves as a template, b itself is stored here and so has to go when the
    // pools are cleared.
    PoolMa::RecycleObj("b", b);
    auto* poolA = dynamic_cast<GameObjectPool<engine::Transform>*>(PoolMa::dic.at("a").get());
    // poolA is a raw pointer taken from the map that Clear empties, so whatever is checked
    // afterwards is put into Refs first.
    Ref<SceneObject> rootA = poolA->root;
    Ref<SceneObject> storedA = poolA->data.front()->gameObject();
    Ref<SceneObject> storedB(b);

    PoolMa::Clear();
    Step();
    EXPECT_TRUE(rootA.IsNull());
    EXPECT_TRUE(storedA.IsNull());
    EXPECT_TRUE(storedB.IsNull());
    EXPECT_EQ(PoolMa::HasCount("a"), 0);
    EXPECT_EQ(PoolMa::HasCount("b"), 0);
    EXPECT_TRUE(PoolMa::dic.empty());
}

TEST_F(PoolTest, PoolObjectCallsAndRecycleIntoClearedPool) {
    SceneObject* go = SceneObject::Create("Counter");
    auto* counter = go->AddComponent<PoolCounter>();
    // The typed calls notify the component: PoolUnInitObject on the way in, PoolInitObject on the
    // way out.
    PoolMa::RecycleObj<PoolCounter>("c", counter);
    EXPECT_EQ(counter->uninits, 1);
    EXPECT_EQ(PoolMa::SpawnObj<PoolCounter>("c", nullptr), counter);
    EXPECT_EQ(counter->inits, 1);
    PoolMa::RecycleObj<PoolCounter>("c", counter);
    EXPECT_EQ(counter->uninits, 2);

    // Cleared directly: stays registered without a root; objects given back are destroyed.
    IPool* pool = PoolMa::dic.at("c").get();
    pool->Clear();
    // Two give-backs made 2. The counter is stored at this point, so clearing the pool notifies it
    // a third time.
    EXPECT_EQ(counter->uninits, 3);
    Step();
    SceneObject* late = SceneObject::Create("Late");
    auto* lateCounter = late->AddComponent<PoolCounter>();
    Ref<SceneObject> lateRef(late);
    PoolMa::RecycleObj<PoolCounter>("c", lateCounter);
    Step();
    EXPECT_TRUE(lateRef.IsNull());
    EXPECT_EQ(PoolMa::HasCount("c"), 0);
}

TEST_F(PoolTest, ClearSurvivesAnObjectThatRecyclesAnotherIntoTheSamePool) {
    std::vector<PoolCounter*> stored;
    for (int i = 0; i < 4; ++i) {  // four fill the list's storage; one more moves it
        auto* c = SceneObject::Create("Counter")->AddComponent<PoolCounter>();
        PoolMa::RecycleObj<PoolCounter>("c", c);
        stored.push_back(c);
    }
    SceneObject* extraGo = SceneObject::Create("Extra");
    auto* extra = extraGo->AddComponent<PoolCounter>();
    Ref<SceneObject> extraRef(extraGo);
    // Set only after the loop, since the give-backs there would have used up the one-shot action.
    // During Clear it appends to the list being cleared, which can move the storage, so Clear must
    // not rely on iterators or references into it.
    stored[0]->onUnInit = [extra] { PoolMa::RecycleObj<PoolCounter>("c", extra); };
    PoolMa::dic.at("c")->Clear();
    for (PoolCounter* c : stored) EXPECT_EQ(c->uninits, 2);  // given back once, cleared once
    // One notification from its own give-back; the running Clear does not add a second.
    EXPECT_EQ(extra->uninits, 1);
    EXPECT_EQ(PoolMa::HasCount("c"), 0);
    Step();
    EXPECT_TRUE(extraRef.IsNull());  // it went with the pool's root
}

TEST_F(PoolTest, PlainPoolIsLastInFirstOut) {
    Pool<std::string> pool;
    EXPECT_EQ(pool.Spawn(), nullptr);
    auto a = std::make_shared<std::string>("a");
    auto b = std::make_shared<std::string>("b");
    pool.Recycle(a);
    pool.Recycle(b);
    // A repeated item and a null are ignored, so four calls leave two entries. The repeat does not
    // move a to the top either: b still comes out first.
    pool.Recycle(a);
    pool.Recycle(nullptr);
    EXPECT_EQ(pool.HasCount(), 2);
    EXPECT_EQ(pool.Spawn(), b);
    EXPECT_EQ(pool.Spawn(), a);
    // Once spawned, an item may be stored again; this also gives Clear something to remove.
    pool.Recycle(a);
    pool.Clear();
    EXPECT_EQ(pool.HasCount(), 0);
}

TEST_F(PoolTest, RootsAndStoredObjectsSurviveSceneLoads) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("tessor-pool-" + std::to_string(getpid()));
    fs::create_directories(dir / "Scenes");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadScene reads it.
    std::ofstream(dir / "Scenes" / "Next.json") << R"({"kind": "scene", "objects": []})";
    engine::Application::SetDataPath(dir.string());

    SceneObject* fx = MakeTemplate("Fx");
    PoolMa::PrepareObj("fx", fx);
    PoolMa::PreCreate("fx", 2);
    auto* pool = dynamic_cast<GameObjectPool<engine::Transform>*>(PoolMa::dic.at("fx").get());
    Ref<SceneObject> root = pool->root;
    Ref<SceneObject> templ(fx);

    ASSERT_NE(engine::SceneManager::LoadScene("Next"), nullptr);
    Step();
    EXPECT_TRUE(templ.IsNull());  // the scene's own object went with its scene
    EXPECT_FALSE(root.IsNull());
    EXPECT_EQ(PoolMa::HasCount("fx"), 2);
    // The template is gone by now, so this object comes from the two stored copies.
    EXPECT_NE(PoolMa::SpawnObj("fx", nullptr), nullptr);

    // The data path is static and would otherwise still point at the directory deleted next.
    engine::Application::SetDataPath("");
    fs::remove_all(dir);
}

TEST_F(PoolTest, PoolMonoMaPreparesListedPoolsWhenItWakes) {
    SceneObject* shell = MakeTemplate("Shell");
    SceneObject* host = SceneObject::Create("Pools");
    // Kept inactive so that the component does not wake until its list is filled; SetActive(true)
    // below sets off the preparation.
    host->SetActive(false);
    auto* mono = host->AddComponent<PoolMonoMa>();
    mono->prepare.push_back({"shell", Ref<SceneObject>(shell), 2});
    mono->prepare.push_back({"", Ref<SceneObject>(shell), 5});  // no name: skipped
    mono->prepare.push_back({"empty", Ref<SceneObject>(), 5});  // no template: skipped
    host->SetActive(true);
    EXPECT_EQ(PoolMa::HasCount("shell"), 2);
    // The skipped entries must not leave empty pools behind in the map.
    EXPECT_EQ(PoolMa::dic.size(), 1u);
}

}  // namespace Tessor::test

namespace Tessor::test {
using engine::test::Hostile;

class PoolHostileTest : public PoolTest, public ::testing::WithParamInterface<Hostile> {};

// The object given back runs a hostile action from its PoolUnInitObject; another
// object is already stored. Every live object is handed out once at most, and
// the pools stay usable.
TEST_P(PoolHostileTest, PoolUnInitObjectOfTheObjectGivenBack) {
    auto* other = SceneObject::Create("Other")->AddComponent<PoolCounter>();
    Ref<PoolCounter> otherRef(other);
    // Stored first, so that DestroyNext strikes an object the pool already holds while it is
    // taking in another.
    PoolMa::RecycleObj<PoolCounter>("c", other);
    auto* self = SceneObject::Create("Self")->AddComponent<PoolCounter>();
    Ref<PoolCounter> selfRef(self);
    self->onUnInit = [self, other] {
        switch (GetParam()) {
            case Hostile::DestroySelf:
                engine::Object::DestroyImmediate(self->gameObject());
                break;
            case Hostile::DestroyNext:
                engine::Object::DestroyImmediate(other->gameObject());
                break;
            case Hostile::ReenterAdd:
                // The action is already emptied, so this inner call runs to its end and stores
                // self. The outer call must then notice that, or self would be in the list twice.
                PoolMa::RecycleObj<PoolCounter>("c", self);
                break;  // gives itself back
            case Hostile::ReenterClear:
                // Removes pool c from the map while RecycleObj is still working on it.
                PoolMa::Clear();
                break;
            default:
                engine::test::ThrowIfAsked(GetParam());
        }
    };
    PoolMa::RecycleObj<PoolCounter>("c", self);
    // The exception ends up in the log under the name of the method and does not escape from
    // RecycleObj.
    if (engine::test::Throws(GetParam())) {
        EXPECT_TRUE(log->Contains("PoolUnInitObject"));
    }
    std::vector<PoolCounter*> out;
    // Drains the pool so that duplicates and dead entries show up. Which objects come out depends
    // on the action, so only their being distinct and alive is checked.
    while (PoolMa::HasCount("c") > 0) {
        PoolCounter* p = PoolMa::SpawnObj<PoolCounter>("c", nullptr);
        if (!p) break;
        out.push_back(p);
        p->gameObject()->SetActive(true);
    }
    for (size_t i = 0; i < out.size(); ++i)
        for (size_t j = i + 1; j < out.size(); ++j) EXPECT_NE(out[i], out[j]) << "handed out twice";
    // A Ref converts to true only while its object is alive.
    for (PoolCounter* p : out) EXPECT_TRUE(Ref<PoolCounter>(p));
    // Still usable.
    auto* fresh = SceneObject::Create("Fresh")->AddComponent<PoolCounter>();
    // After ReenterClear the map has lost pool c, so a give-back must also be able to set it up
    // again.
    PoolMa::RecycleObj<PoolCounter>("c", fresh);
    EXPECT_EQ(PoolMa::SpawnObj<PoolCounter>("c", nullptr), fresh);
    Step();
}

INSTANTIATE_TEST_SUITE_P(Hostile, PoolHostileTest,
                         ::testing::Values(Hostile::None, Hostile::DestroySelf, Hostile::DestroyNext,
                                           Hostile::ReenterAdd, Hostile::ReenterClear, Hostile::ThrowStd,
                                           Hostile::ThrowOther),
                         engine::test::HostileParamName);

TEST_F(PoolTest, AnObjectStoredInOnePoolIsRefusedByAnother) {
    auto* x = SceneObject::Create("X")->AddComponent<PoolCounter>();
    PoolMa::RecycleObj<PoolCounter>("a", x);
    // x is still in pool a. Taking it here too would let both pools hand out one object, so the
    // call logs an error naming the pool that holds it and stores nothing.
    PoolMa::RecycleObj<PoolCounter>("b", x);
    EXPECT_TRUE(log->Contains("is stored in the pool a", engine::LogType::Error));
    EXPECT_EQ(PoolMa::HasCount("a"), 1);
    EXPECT_EQ(PoolMa::HasCount("b"), 0);
    EXPECT_EQ(PoolMa::SpawnObj<PoolCounter>("a", nullptr), x);
    EXPECT_EQ(PoolMa::SpawnObj<PoolCounter>("b", nullptr), nullptr);
    // Handed out, it may go to the other pool.
    PoolMa::RecycleObj<PoolCounter>("b", x);
    EXPECT_EQ(PoolMa::HasCount("b"), 1);
    EXPECT_EQ(PoolMa::SpawnObj<PoolCounter>("b", nullptr), x);
}

}  // namespace Tessor::test
