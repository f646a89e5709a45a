/*
 * Pins down two separate moments in the end of an object: when it disappears for the rest of the
 * engine, and when its memory is freed. DestroyImmediate does the first at once, running
 * OnDestroy, nulling handles and emptying lookups. The destructor follows directly unless a
 * DestroyBarrier is alive; then it waits until the outermost barrier ends. Step drives the Update
 * calls, which are held in the same way, so a behaviour can destroy its own object and finish its
 * call.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/DestroyBarrier.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

namespace {
using DestroyBarrierTest = engine::test::EngineTest;

// Counts OnDestroy and the destructor separately, so a test can tell destroyed from freed. The
// counters belong to the test and must outlive the component; a null pointer means not counted.
struct Freed : Behaviour {
    int* freed = nullptr;
    int* destroyed = nullptr;
    ~Freed() override {
        if (freed) ++*freed;
    }
    void OnDestroy() override {
        if (destroyed) ++*destroyed;
    }
};

// Destroys its own object in Update and goes on reading its own fields.
struct SelfDestroyer : Behaviour {
    // At 32 characters the text is longer than common standard libraries keep inside the string
    // object, so reading it also touches heap memory the destructor would release.
    std::string label = "still readable after the destroy";
    std::string seen;
    bool sawNull = false;
    void Update() override {
        // Taken before the destroy, so that its turning null can be seen from inside the same
        // call.
        Ref<SceneObject> self(gameObject());
        Object::DestroyImmediate(gameObject());
        sawNull = self.IsNull();
        seen = label;  // this object is destroyed, its memory not yet freed
    }
};
}  // namespace

TEST_F(DestroyBarrierTest, OutsideACallOutMemoryGoesAtOnce) {
    int freed = 0, destroyed = 0;
    auto* o = SceneObject::Create("A");
    auto* f = o->AddComponent<Freed>();
    f->freed = &freed;
    f->destroyed = &destroyed;
    Object::DestroyImmediate(o);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(DestroyBarrier::RetiredCount(), 0u);
}

TEST_F(DestroyBarrierTest, InsideACallOutTheObjectIsGoneButItsMemoryWaits) {
    int freed = 0, destroyed = 0;
    auto* parent = SceneObject::Create("P");
    auto* child = SceneObject::Create("C", parent->transform());
    auto* f = child->AddComponent<Freed>();
    f->freed = &freed;
    f->destroyed = &destroyed;
    Ref<SceneObject> parentRef(parent), childRef(child);
    Ref<Freed> fRef(f);
    {
        DestroyBarrier outer;
        {
            // Ending this nested barrier must free nothing, because the outer one is still alive.
            DestroyBarrier inner;
            Object::DestroyImmediate(parent);
        }
        // Everything observable happened at once...
        EXPECT_EQ(destroyed, 1);
        EXPECT_TRUE(parentRef.IsNull());
        EXPECT_TRUE(childRef.IsNull());
        EXPECT_TRUE(fRef == nullptr);
        EXPECT_EQ(SceneObject::Find("P"), nullptr);
        EXPECT_EQ(scene->rootCount(), 0u);
        EXPECT_TRUE(SceneObject::FindObjectsOfType<Freed>(true).empty());
        // ...but the memory waits for the outermost call-out.
        EXPECT_EQ(freed, 0);
        EXPECT_EQ(child->name(), "C");
        // At least the parent and its child are waiting.
        EXPECT_GE(DestroyBarrier::RetiredCount(), 2u);
        Object::DestroyImmediate(child);  // destroying it again does nothing
        EXPECT_EQ(destroyed, 1);
    }
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(DestroyBarrier::RetiredCount(), 0u);
}

TEST_F(DestroyBarrierTest, AComponentDestroyedInsideACallOutLeavesItsObjectAtOnce) {
    int freed = 0;
    auto* o = SceneObject::Create("A");
    o->AddComponent<Freed>()->freed = &freed;
    {
        DestroyBarrier barrier;
        Object::DestroyImmediate(o->GetComponent<Freed>());
        EXPECT_EQ(o->GetComponent<Freed>(), nullptr);
        // Only the transform is left.
        EXPECT_EQ(o->components().size(), 1u);
        EXPECT_EQ(freed, 0);
    }
    EXPECT_EQ(freed, 1);
}

TEST_F(DestroyBarrierTest, AnUpdateThatDestroysItsOwnObjectReadsOnSafely) {
    auto* o = SceneObject::Create("Self");
    auto* s = o->AddComponent<SelfDestroyer>();
    // SelfDestroyer does not report its own destructor, so a second component on the same object
    // shows when the memory goes.
    int freed = 0;
    o->AddComponent<Freed>()->freed = &freed;
    Step();               // the update reads its own fields after destroying itself
    EXPECT_EQ(freed, 1);  // freed when its Update returned
    EXPECT_EQ(scene->rootCount(), 0u);
    EXPECT_EQ(DestroyBarrier::RetiredCount(), 0u);

    // Kept by an outer call-out, the record of what it saw can be read.
    o = SceneObject::Create("Self");
    s = o->AddComponent<SelfDestroyer>();
    Ref<SelfDestroyer> sRef(s);
    {
        // Without this barrier s would dangle once Step returns, and the reads below would touch
        // freed memory.
        DestroyBarrier outer;
        Step();
        EXPECT_TRUE(sRef.IsNull());
        EXPECT_TRUE(s->sawNull);
        EXPECT_EQ(s->seen, "still readable after the destroy");  // components left every lookup
    }
    // Leaving out the first letter matches both "Exception" and "exception".
    EXPECT_FALSE(log->Contains("xception"));
}

TEST_F(DestroyBarrierTest, ADestroyedBehaviourIsNotCalledAgainWhileItsMemoryWaits) {
    struct Counter : Behaviour {
        int n = 0;
        void Update() override { ++n; }
    };
    struct Killer : Behaviour {
        Counter* victim = nullptr;
        // Stays -1 if the kill never happens, which no real count can equal.
        int victimCountAfter = -1;
        void Update() override {
            if (!victim) return;
            DestroyBarrier holdTheFrame;  // the victim's memory stays for the rest of this call
            Object::DestroyImmediate(victim->gameObject());
            victimCountAfter = victim->n;
            victim = nullptr;
        }
    };
    // Created before the victim: the count of 2 expected below means Killer updates first in the
    // frame of the kill. Were Counter first, it would be 3.
    auto* k = SceneObject::Create("K")->AddComponent<Killer>();
    auto* c = SceneObject::Create("V")->AddComponent<Counter>();
    Step(2);
    EXPECT_EQ(c->n, 2);
    k->victim = c;
    // The first step kills the victim and the other two find none. From here c must not be read,
    // which is why Killer recorded the count.
    Step(3);
    EXPECT_EQ(k->victimCountAfter, 2);
    EXPECT_EQ(scene->rootCount(), 1u);
}
