/*
 * Exercises two kinds of singleton. Plain classes have their declaration rules checked at build
 * time through static_assert, then tests follow an instance from its creation by I() to its
 * replacement after Destroy. Component singletons run in an engine scene instead, where waking
 * fills the slot and I() only reports what is there. Plain instances are static and outlive a
 * test, so the order of calls on them matters.
 */
#include <gtest/gtest.h>

#include "TessorCode/Core/Ma.h"
#include "TessorCode/Core/MaMono.h"
#include "TessorCode/Core/Singleton.h"
#include "TessorCode/Core/SingletonMono.h"
#include "Tests/Support/EngineTest.h"

using namespace Tessor;

namespace {

// Meets each rule: it is concrete, and the friend declaration lets the base reach its private
// empty constructor. The default of 7 lets a test tell a fresh object from a used one.
class GoodSingleton : public Singleton<GoodSingleton> {
    friend class Singleton<GoodSingleton>;
    GoodSingleton() = default;

public:
    int value = 7;
};

// The three misdeclarations. I() on any of them does not compile; their rules
// are checked here as values so the build shows which diagnostic each gets.
class PublicCtor : public Singleton<PublicCtor> {
public:
    PublicCtor() = default;
};
// The friend line gives the base access, so the hidden empty constructor is found, but
// ctorIsPrivate rejects it because a subclass could call it too.
class ProtectedCtor : public Singleton<ProtectedCtor> {
    friend class Singleton<ProtectedCtor>;

protected:
    ProtectedCtor() = default;
};
class AbstractSingleton : public Singleton<AbstractSingleton> {
    friend class Singleton<AbstractSingleton>;
    AbstractSingleton() = default;
    virtual void Run() = 0;
};
// Declaring the int constructor suppresses the implicit empty one, which leaves the base nothing
// to call without arguments.
class NoEmptyCtor : public Singleton<NoEmptyCtor> {
    friend class Singleton<NoEmptyCtor>;
    explicit NoEmptyCtor(int) {}
};

using GoodRules = GoodSingleton::SingletonRules;
static_assert(GoodRules::isConcrete && GoodRules::hasHiddenEmptyCtor && GoodRules::ctorIsPrivate);
// "Constructor must empty"
static_assert(PublicCtor::SingletonRules::isConcrete && !PublicCtor::SingletonRules::hasHiddenEmptyCtor);
static_assert(!NoEmptyCtor::SingletonRules::hasHiddenEmptyCtor);
// "Constructor must be a private function"
static_assert(ProtectedCtor::SingletonRules::hasHiddenEmptyCtor &&
              !ProtectedCtor::SingletonRules::ctorIsPrivate);
// "Class type must could be instantiated. Don't use abstract or interface"
static_assert(!AbstractSingleton::SingletonRules::isConcrete);

class GoodMa : public Ma<GoodMa> {
    friend class Singleton<GoodMa>;
    GoodMa() = default;
};

class Boss : public SingletonMono<Boss> {
    RTTR_ENABLE(SingletonMono<Boss>)
};
class BossMa : public MaMono<BossMa> {
    RTTR_ENABLE(MaMono<BossMa>)
};

}  // namespace

TEST(SingletonTest, CreatesOnFirstUseAndAFreshOneAfterDestroy) {
    GoodSingleton* a = GoodSingleton::I();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(GoodSingleton::I(), a);
    a->value = 9;
    GoodSingleton::Destroy();
    GoodSingleton* b = GoodSingleton::I();
    // Needs the old object to stay allocated after Destroy; if it were freed, the new one could
    // land on the same address.
    EXPECT_NE(b, a);
    EXPECT_EQ(b->value, 7);
    EXPECT_EQ(a->value, 9);  // the old one is left untouched
    GoodSingleton::set_I(nullptr);
    EXPECT_NE(GoodSingleton::I(), nullptr);
}

TEST(SingletonTest, PlainManagerInitialisesOnInit) {
    // I() creates the manager but leaves it uninitialised. This holds only while nothing earlier
    // in the process has called Init on GoodMa.
    EXPECT_FALSE(GoodMa::I()->IsInit());
    GoodMa::I()->Init();
    EXPECT_TRUE(GoodMa::I()->IsInit());
}

class SingletonMonoTest : public engine::test::EngineTest {};

TEST_F(SingletonMonoTest, SecondComponentLogsDuplicateAndFirstStays) {
    auto* first = engine::SceneObject::Create("A")->AddComponent<Boss>();
    auto* second = engine::SceneObject::Create("B")->AddComponent<Boss>();
    EXPECT_EQ(Boss::I(), first);
    EXPECT_TRUE(log->Contains("Boss 出现多个单例", engine::LogType::Error));
    EXPECT_EQ(log->Count(engine::LogType::Error), 1);
    // The refused duplicate keeps working; destroying it still empties the slot.
    EXPECT_TRUE(second->isActiveAndEnabled());
    engine::Object::DestroyImmediate(second->gameObject());
    EXPECT_EQ(Boss::I(), nullptr);
}

TEST_F(SingletonMonoTest, DestroyingTheInstanceEmptiesI) {
    auto* go = engine::SceneObject::Create("A");
    go->AddComponent<Boss>();
    // Destroy is deferred, so the slot is checked only after a Step, unlike with DestroyImmediate.
    engine::Object::Destroy(go);
    Step();
    EXPECT_EQ(Boss::I(), nullptr);
}

TEST_F(SingletonMonoTest, IsNullBeforeWakingAndNeverCreates) {
    auto* go = engine::SceneObject::Create("Sleeping");
    // Deactivating the object before AddComponent holds back the waking that would fill the slot.
    go->SetActive(false);
    go->AddComponent<Boss>();
    EXPECT_EQ(Boss::I(), nullptr);
    go->SetActive(true);
    EXPECT_NE(Boss::I(), nullptr);
}

TEST_F(SingletonMonoTest, ManagerIsInitRightAfterWakingEvenAsDuplicate) {
    auto* first = engine::SceneObject::Create("A")->AddComponent<BossMa>();
    auto* second = engine::SceneObject::Create("B")->AddComponent<BossMa>();
    EXPECT_TRUE(first->IsInit());
    EXPECT_TRUE(second->IsInit());
    EXPECT_EQ(BossMa::I(), first);
    EXPECT_TRUE(log->Contains("BossMa 出现多个单例"));
}
