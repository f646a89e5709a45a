/*
 * Checks when destroyed objects really go, and what handles, lookups and callbacks see meanwhile.
 * Destroy only marks its target, which is removed at the end of the frame or after a delay, while
 * DestroyImmediate finishes before it returns. Tests therefore keep a Ref beside the raw pointer:
 * once the target is gone the raw pointer dangles, and only the Ref can still be asked. Counters
 * that OnDestroy or Update raise live in the test body, so they can be read after the component
 * has gone.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Behaviour.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

namespace {
class Probe : public Behaviour {
public:
    int* destroyed = nullptr;
    void OnDestroy() override {
        // Left null by tests that only need a component to look for.
        if (destroyed) ++*destroyed;
    }
};
using DestroyTest = engine::test::EngineTest;
}  // namespace

TEST_F(DestroyTest, HandlesTellEmptyFromDestroyed) {
    Ref<SceneObject> empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.IsNull());
    EXPECT_EQ(ToString(empty), "null");

    auto* o = SceneObject::Create("Box");
    Ref<SceneObject> r(o);
    EXPECT_FALSE(r.IsEmpty());
    EXPECT_FALSE(r.IsNull());
    EXPECT_EQ(ToString(r), "Box (SceneObject)");
    Object::Destroy(o);
    EXPECT_FALSE(r.IsNull());  // still there until the end of the frame
    Step();
    // A handle that once had a target never looks empty again by itself; this is what separates
    // destroyed from never set.
    EXPECT_FALSE(r.IsEmpty());
    EXPECT_TRUE(r.IsNull());
    EXPECT_TRUE(r == nullptr);
    EXPECT_EQ(ToString(r), "null");
    EXPECT_THROW(r->name(), NullReferenceException);
    EXPECT_EQ(r.TryGet(), nullptr);
}

TEST_F(DestroyTest, ImmediateDestroyTakesChildrenAndComponents) {
    int destroyed = 0;
    auto* parent = SceneObject::Create("P");
    auto* child = SceneObject::Create("C", parent->transform());
    child->AddComponent<Probe>()->destroyed = &destroyed;
    Ref<SceneObject> childRef(child);
    Ref<Probe> probe(child->GetComponent<Probe>());
    Object::DestroyImmediate(parent);
    EXPECT_TRUE(childRef.IsNull());
    EXPECT_TRUE(probe.IsNull());
    // No frame was stepped, so OnDestroy ran inside DestroyImmediate, and only once.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(scene->rootCount(), 0u);
}

TEST_F(DestroyTest, DestroyingAComponentKeepsTheObject) {
    auto* o = SceneObject::Create("A");
    auto* p = o->AddComponent<Probe>();
    Ref<Probe> ref(p);
    Object::Destroy(p);
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);  // already hidden from lookups
    Step();
    EXPECT_TRUE(ref.IsNull());
    // What remains is the transform, which the object had before the Probe was added.
    EXPECT_EQ(o->components().size(), 1u);
}

TEST_F(DestroyTest, DelayedDestroyWaitsGameTime) {
    auto* o = SceneObject::Create("A");
    Ref<SceneObject> r(o);
    Object::Destroy(o, 1.0f);
    StepSeconds(0.9f, 0.1f);
    EXPECT_FALSE(r.IsNull());
    // Two more frames bring the clock to 1.1 s, clearly past the 1.0 s delay, so float rounding
    // cannot decide the result.
    StepSeconds(0.2f, 0.1f);
    EXPECT_TRUE(r.IsNull());
}

TEST_F(DestroyTest, DestroyDuringUpdateOfSiblingsIsSafe) {
    struct Killer : Behaviour {
        std::vector<SceneObject*> victims;
        void Update() override {
            for (auto* v : victims) Object::DestroyImmediate(v);
            // The pointers dangle after the loop; without this the second frame would destroy them
            // again.
            victims.clear();
        }
    };
    struct Counter : Behaviour {
        int* n;
        void Update() override { ++*n; }
    };
    int n = 0;
    // Created before its victims, so its Update comes first in the frame and none of their
    // counters ever runs.
    auto* k = SceneObject::Create("K")->AddComponent<Killer>();
    for (int i = 0; i < 5; ++i) {
        auto* v = SceneObject::Create("V");
        v->AddComponent<Counter>()->n = &n;
        k->victims.push_back(v);
    }
    Step(2);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(scene->rootCount(), 1u);
}

TEST_F(DestroyTest, SurvivorsStayWhenScenesAreCleared) {
    auto* keep = SceneObject::Create("Keep");
    SceneObject::DontDestroyOnLoad(keep);
    auto* child = SceneObject::Create("Child", keep->transform());
    SceneObject::DontDestroyOnLoad(child);  // not a root: a warning, nothing else
    EXPECT_TRUE(log->Contains("root", LogType::Warning));
    Ref<SceneObject> r(keep);
    SceneRegistry::Unload(scene);
    EXPECT_FALSE(r.IsNull());
    EXPECT_EQ(SceneObject::Find("Keep"), keep);
    // The child survives through its root, although its own request was refused.
    EXPECT_EQ(SceneObject::Find("Keep/Child"), child);
}

TEST_F(DestroyTest, FindByNamePathTagAndType) {
    auto* a = SceneObject::Create("A");
    auto* b = SceneObject::Create("B", a->transform());
    auto* c = SceneObject::Create("C", b->transform());
    c->set_tag("Player");
    c->AddComponent<Probe>();
    auto* d = SceneObject::Create("D");
    d->AddComponent<Probe>();
    EXPECT_EQ(SceneObject::Find("C"), c);
    EXPECT_EQ(SceneObject::Find("A/B/C"), c);
    EXPECT_EQ(SceneObject::Find("B/C"), c);
    // A leading slash anchors the path at the roots, and B is a child. Without the slash, as in
    // B/C above, a path may start at any depth.
    EXPECT_EQ(SceneObject::Find("/B"), nullptr);
    EXPECT_EQ(SceneObject::FindWithTag("Player"), c);
    auto probes = SceneObject::FindObjectsOfType<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->gameObject(), c);  // hierarchy order
    // This also makes C inactive in the hierarchy, so the default lookups below see only the Probe
    // on D; passing true brings C's back.
    b->SetActive(false);
    EXPECT_EQ(SceneObject::Find("C"), nullptr);
    EXPECT_EQ(SceneObject::FindObjectsOfType<Probe>().size(), 1u);
    EXPECT_EQ(SceneObject::FindObjectsOfType<Probe>(true).size(), 2u);
    EXPECT_EQ(a->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_NE(a->GetComponentInChildren<Probe>(true), nullptr);
    // The search upwards starts with the object itself, so C's own Probe is the answer.
    EXPECT_EQ(c->GetComponentInParent<Probe>(true), c->GetComponent<Probe>());
    // The path is relative to A, and this lookup finds C even while B is switched off.
    EXPECT_EQ(a->transform()->Find("B/C"), c->transform());
}

TEST_F(DestroyTest, UnloadingTheCallersSceneDuringUpdateIsDeferred) {
    struct Unloader : Behaviour {
        bool ran = false;
        void Update() override {
            SceneRegistry::Unload(gameObject()->scene());
            ran = true;  // still alive: destruction waits for the end of the frame
        }
    };
    auto* u = SceneObject::Create("U")->AddComponent<Unloader>();
    Ref<Unloader> ref(u);
    // One frame both runs Update and carries out the unload at its end.
    Step();
    EXPECT_TRUE(ref.IsNull());
    EXPECT_EQ(SceneRegistry::Loaded().size(), 0u);
}

// "When the turret goes, the tank goes": a child whose OnDestroy destroys its
// parent at once, while the child itself is being destroyed.
TEST_F(DestroyTest, ChildDestroyingItsParentFromOnDestroyFinishes) {
    struct TakesParent : Behaviour {
        int* destroyed = nullptr;
        void OnDestroy() override {
            ++*destroyed;
            // Destroying the tank comes back down to the turret, which is already being destroyed.
            // That inner pass must not run the turret's OnDestroy again, or childDestroyed would
            // reach 2.
            if (Transform* p = transform()->parent()) Object::DestroyImmediate(p->gameObject());
        }
    };
    int parentDestroyed = 0;
    int childDestroyed = 0;
    auto* tank = SceneObject::Create("Tank");
    tank->AddComponent<Probe>()->destroyed = &parentDestroyed;
    auto* turret = SceneObject::Create("Turret", tank->transform());
    turret->AddComponent<TakesParent>()->destroyed = &childDestroyed;
    auto* gun = SceneObject::Create("Gun", turret->transform());
    Ref<SceneObject> t(tank), u(turret), g(gun);

    // The call starts at the turret, yet the tank above and the gun below must both be gone when
    // it returns.
    Object::DestroyImmediate(turret);
    EXPECT_TRUE(t.IsNull());
    EXPECT_TRUE(u.IsNull());
    EXPECT_TRUE(g.IsNull());
    EXPECT_EQ(parentDestroyed, 1);
    EXPECT_EQ(childDestroyed, 1);
    EXPECT_EQ(scene->rootCount(), 0u);
    // Another frame runs with the whole tree gone, so the loop must not still reach any of its
    // components.
    Step(1);
}
