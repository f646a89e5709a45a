/*
 * Tests the world's list of entities, its typed lookups and its pool of spare components, then the
 * helpers that connect scene objects and groups of entities to it. Entities are created from
 * templates by id or empty with -1, found by the component types they hold, and removed without
 * disturbing the order of the others. The last two tests step frames, because setup of an entity
 * component and the callback of a pack happen over time. The small component types at the top
 * exist to tell exact, derived and multiply inherited matches apart.
 */
#include <gtest/gtest.h>

#include "TessorCode/ECS/UEntityMono.h"
#include "TessorCode/ECS/UWorld.h"
#include "Tests/Support/EngineTest.h"

using namespace Tessor::ECS;

namespace {
struct ComA : UBaseComponent {};
struct ComB : UBaseComponent {};
struct NotAComponent {};
// Not a component type itself. The virtual destructor makes it polymorphic, so a lookup by this
// type can be answered from an object's dynamic type.
struct Marked {
    virtual ~Marked() = default;
};
// With two bases, the Marked part need not share the component's address, so a lookup that
// returned the raw pointer would be wrong.
struct ComAMarked : ComA, Marked {};
struct ComADerived : ComA {};

class CountingMono : public UEntityMono {
public:
    int prepared = 0, completed = 0;
    void OnPrepareInit(const std::shared_ptr<UEntity>&) override { ++prepared; }
    void OnCompleteInit(const std::shared_ptr<UEntity>&) override { ++completed; }
};

class WorldTest : public engine::test::EngineTest {};
}  // namespace

TEST_F(WorldTest, CreateEntityFromTemplates) {
    UWorld w;
    w.templateEntity.push_back({7,
                                {UTypeRegistry::NameOf<USystem>()},
                                {UTypeRegistry::NameOf<ComA>(), UTypeRegistry::NameOf<ComB>()}});
    // Two kinds of bad name: the first is a known type that is no component, the second is not
    // known at all.
    w.templateEntity.push_back({8, {}, {UTypeRegistry::NameOf<NotAComponent>(), "No.Such.Type"}});
    struct Case {
        int id;
        size_t components, systems;
        const char* error;
    };
    // An entity is created in every case. -1 asks for no template and is silent, while 5 matches
    // none and logs an error. For 8 both names still take a place in the component list, but only
    // the unknown one is logged.
    const Case cases[] = {{-1, 0, 0, nullptr},
                          {5, 0, 0, "没有查询到Entity5"},
                          {7, 2, 1, nullptr},
                          {8, 2, 0, "unknown type 'No.Such.Type'"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        log->Clear();
        auto e = w.CreateEntity(c.id);
        EXPECT_EQ(w.entityList.back(), e);
        EXPECT_EQ(e->components.size(), c.components);
        EXPECT_EQ(e->systemList.size(), c.systems);
        EXPECT_EQ(log->Count(engine::LogType::Error), c.error ? 1 : 0);
        if (c.error) {
            EXPECT_TRUE(log->Contains(c.error, engine::LogType::Error));
        }
    }
    auto seven = w.entityList[2];
    EXPECT_TRUE(std::dynamic_pointer_cast<ComA>(seven->components[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<ComB>(seven->components[1]));
    EXPECT_EQ(w.entityList[3]->components[0], nullptr);  // not a component: an empty entry
    EXPECT_EQ(w.entityList.size(), 4u);
}

TEST_F(WorldTest, LookupsRemovalAndTheComponentPool) {
    UWorld w;
    auto onlyA = w.CreateEntity(-1);
    onlyA->AddComponent<ComA>();
    auto both = w.CreateEntity(-1);
    both->AddComponent<ComB>();
    both->AddComponent<ComA>();
    // Both entities hold a ComA; the one created first is returned.
    EXPECT_EQ(w.GetEntityWithCom<ComA>(), onlyA);
    EXPECT_EQ((w.GetEntityWithCom<ComA, ComB>()), both);
    EXPECT_EQ((w.GetEntityWithCom<ComA, ComB, UComHP>()), nullptr);
    EXPECT_EQ(w.GetEntityWithComList<ComA>().size(), 2u);
    w.RemoveEn(onlyA);
    // Removing an entity a second time changes nothing: the list still holds the other one.
    w.RemoveEn(onlyA);
    EXPECT_TRUE(onlyA->isDestroy);
    EXPECT_EQ(w.entityList.size(), 1u);

    auto a = std::make_shared<ComA>(), b = std::make_shared<ComA>();
    w.AddUCom(a);
    w.AddUCom(b);
    // Pooled last, yet it must not be handed out for ComA: the pool is searched by type.
    w.AddUCom(std::make_shared<ComB>());
    // The component returned last comes out first: b, then a. With both taken, the next request
    // gets a newly made one.
    EXPECT_EQ(w.GetUCom<ComA>(), b);
    EXPECT_EQ(w.GetUCom<ComA>(), a);
    auto fresh = w.GetUCom<ComA>();
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, b);
    EXPECT_NE(w.GetUCom<UComHP>(), nullptr);
}

TEST_F(WorldTest, LookupsFindDerivedTypesAndSkipEmptyEntries) {
    UWorld w;
    auto empty = w.CreateEntity(-1);
    // Leaves an empty entry in the component list, which each lookup below has to step over.
    empty->AddComponent<UBaseComponent>(nullptr);
    auto one = w.CreateEntity(-1);
    one->AddComponent<ComAMarked>();  // one component counts for both types
    auto derived = w.CreateEntity(-1);
    derived->AddComponent<UComHP>();
    derived->AddComponent<ComADerived>();
    // Asked twice: the second answer comes from the types' cast tables.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ((w.GetEntityWithCom<ComA, Marked>()), one);
        EXPECT_EQ((w.GetEntityWithCom<UComHP, ComA>()), derived);
        // One ComADerived answers for both ComA and ComADerived, so the number of requested types
        // may exceed the number of components.
        EXPECT_EQ((w.GetEntityWithCom<ComA, UComHP, ComADerived>()), derived);
        EXPECT_EQ((w.GetEntityWithCom<ComB, UComHP>()), nullptr);
        // With no types requested every entity qualifies, so the first in the list is returned.
        EXPECT_EQ(w.GetEntityWithCom<>(), empty);
        EXPECT_EQ(w.GetEntityWithComList<ComA>().size(), 2u);
        std::shared_ptr<Marked> m = one->GetComponent<Marked>();
        ASSERT_NE(m, nullptr);
        // Casting down to the real class and then to Marked gives the correctly adjusted address
        // to compare with.
        EXPECT_EQ(static_cast<Marked*>(static_cast<ComAMarked*>(one->components[0].get())), m.get());
        EXPECT_EQ(derived->GetComponent<Marked>(), nullptr);
    }
    // A copy of a component keeps no cast table of the original's type.
    ComADerived original;
    // Asks the original first, so that it has a cast result before it is copied.
    EXPECT_NE(original.CastAs<ComADerived>(), nullptr);
    // The copy is a plain UBaseComponent. Reusing the original's cast results would make it pass
    // for a ComA.
    UBaseComponent sliced = original;
    EXPECT_EQ(sliced.CastAs<ComA>(), nullptr);
}

TEST_F(WorldTest, RemovalKeepsTheOrderOfTheRest) {
    UWorld w;
    std::vector<std::shared_ptr<UEntity>> made;
    for (int i = 0; i < 10; ++i) made.push_back(w.CreateEntity(-1));
    auto listed = [&w] {
        return std::vector<std::shared_ptr<UEntity>>(w.entityList.begin(), w.entityList.end());
    };
    // Removed from the middle, the front and the back; then most of the rest,
    // which squeezes the list; then some added again.
    for (int i : {4, 0, 9, 5}) w.RemoveEn(made[i]);
    EXPECT_EQ(listed(),
              (std::vector<std::shared_ptr<UEntity>>{made[1], made[2], made[3], made[6], made[7], made[8]}));
    EXPECT_EQ(w.entityList.size(), 6u);
    // Indexes count only the entities still listed: made[0], made[4] and made[5] are gone, so
    // index 3 is made[6].
    EXPECT_EQ(w.entityList[3], made[6]);
    for (int i : {1, 7, 2}) w.RemoveEn(made[i]);
    auto again = w.CreateEntity(-1);
    auto pushed = std::make_shared<UEntity>();
    w.entityList.push_back(pushed);
    EXPECT_EQ(listed(), (std::vector<std::shared_ptr<UEntity>>{made[3], made[6], made[8], again, pushed}));
    EXPECT_EQ(w.entityList.back(), pushed);
    // Removed while walking the list: the walk goes on over the rest.
    std::vector<std::shared_ptr<UEntity>> walked;
    for (const auto& e : w.entityList) {
        walked.push_back(e);
        // made[6] is the very next entry after made[3], so the walk has to notice a removal just
        // ahead of it.
        if (e == made[3]) w.RemoveEn(made[6]);
    }
    EXPECT_EQ(walked, (std::vector<std::shared_ptr<UEntity>>{made[3], made[8], again, pushed}));
    // An entity in two worlds is removed from each.
    UWorld other;
    other.entityList.push_back(made[8]);
    other.entityList.push_back(again);
    w.RemoveEn(again);
    // The first removal set this flag. It is cleared so that the second world meets an entity not
    // marked as destroyed.
    again->isDestroy = false;
    other.RemoveEn(again);
    EXPECT_EQ(listed(), (std::vector<std::shared_ptr<UEntity>>{made[3], made[8], pushed}));
    EXPECT_EQ(other.entityList.size(), 1u);
    EXPECT_EQ(other.entityList.front(), made[8]);
    // Walks a copy of the list, so the removals do not affect this loop.
    for (const auto& e : listed()) w.RemoveEn(e);
    EXPECT_TRUE(w.entityList.empty());
    EXPECT_EQ(w.entityList.begin(), w.entityList.end());
}

TEST_F(WorldTest, EntityMonoWaitsForTheWorld) {
    UWorld world;
    // The active world is shared state and the one here is a local, so the earlier one is put back
    // at the end.
    UWorld* before = UWorld::active();
    UWorld::set_active(&world);
    auto* root = engine::SceneObject::Create("Tank");
    auto* mono = root->AddComponent<CountingMono>();
    auto* delivery = engine::SceneObject::Create("Hull", root->transform())->AddComponent<UEntityDelivery>();
    // The world has no Init behind it yet, so this only leaves one entry in OnInit; frames alone
    // do not move it on.
    mono->PrepareSystem();
    StepSeconds(0.2f);
    EXPECT_EQ(mono->prepared, 0);
    EXPECT_EQ(world.OnInit.size(), 1u);
    world.Init();
    EXPECT_TRUE(world.OnInit.empty());
    // The link on the child object is there as soon as Init returns, while preparation and
    // completion still need frames.
    EXPECT_EQ(delivery->entity, mono->curEntity);
    StepSeconds(0.2f);
    EXPECT_EQ(mono->prepared, 1);
    EXPECT_EQ(mono->completed, 1);
    EXPECT_TRUE(mono->curEntity->isInit);
    EXPECT_EQ(mono->curEntity->GetUSystemMono<CountingMono>(), mono);
    world.Init();  // a second Init sets nothing up again
    StepSeconds(0.2f);
    EXPECT_EQ(mono->prepared, 1);
    UWorld::set_active(before);
}

TEST_F(WorldTest, PackCallsBackOnceWhenAllAreInitialised) {
    auto first = std::make_shared<UEntity>(), second = std::make_shared<UEntity>();
    first->isInit = true;
    int calls = 0;
    UEntityPackMono* pack = UEntityPack::Create(std::vector<std::shared_ptr<UEntity>>{first, second},
                                                [&](const std::vector<std::shared_ptr<UEntity>>& en) {
                                                    ++calls;
                                                    EXPECT_EQ(en.size(), 2u);
                                                });
    // The pack removes itself after its callback. This reference shows when, which the raw pointer
    // could not.
    engine::Ref<UEntityPackMono> alive(pack);
    Step(5, 0.02f);
    EXPECT_EQ(calls, 0);
    second->isInit = true;
    Step(1, 0.02f);
    EXPECT_EQ(calls, 1);
    // The pack is still there right after the frame that called back, and is gone within the next
    // two.
    EXPECT_FALSE(alive.IsNull());
    Step(2, 0.02f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(alive.IsNull());
    int emptyCalls = 0;
    // With nothing to wait for, an empty list counts as fully initialised and calls back at the
    // first step.
    UEntityPack::Create(std::vector<engine::SceneObject*>{}, [&](auto&) { ++emptyCalls; });
    Step(1, 0.02f);
    EXPECT_EQ(emptyCalls, 1);
}
