// Switching trees of objects on and off: every overridden moment runs on every
// switch, and a callback deep in a tree may destroy any object above it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

class Counting : public Behaviour {
public:
    std::string tag;
    void OnEnable() override { g_log.push_back(tag + "+"); }
    void OnDisable() override { g_log.push_back(tag + "-"); }
    void Start() override { g_log.push_back(tag + ".Start"); }
};

// An engine component (not a behaviour) with its own moments.
class EngineSide : public Component {
public:
    int on = 0, off = 0;
    void OnEngineEnable() override { ++on; }
    void OnEngineDisable() override { ++off; }
};

class Empty : public Behaviour {};

// Destroys a chosen object at once from a chosen moment.
Ref<SceneObject> g_victim;
std::string g_when;

class Destroyer : public Behaviour {
public:
    void Act(const char* moment) {
        if (g_when != moment) return;
        if (SceneObject* v = g_victim.TryGet()) Object::DestroyImmediate(v);
    }
    void OnEnable() override { Act("OnEnable"); }
    void OnDisable() override { Act("OnDisable"); }
};

class ActivationTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_log.clear();
        g_victim.Reset();
        g_when.clear();
    }
    Counting* AddCounting(SceneObject* o, const std::string& tag) {
        auto* c = o->AddComponent<Counting>();
        c->tag = tag;
        return c;
    }
};

}  // namespace

TEST_F(ActivationTest, OverriddenMomentsRunOnEverySwitchBesideEmptyComponents) {
    SceneObject* root = SceneObject::Create("Root");
    root->AddComponent<Empty>();
    SceneObject* child = SceneObject::Create("Child", root->transform());
    child->AddComponent<Empty>();
    AddCounting(child, "c");
    auto* engineSide = child->AddComponent<EngineSide>();
    int onAtStart = engineSide->on;
    g_log.clear();
    for (int i = 0; i < 3; ++i) {
        root->SetActive(false);
        root->SetActive(true);
    }
    EXPECT_EQ(g_log, (std::vector<std::string>{"c-", "c+", "c-", "c+", "c-", "c+"}));
    EXPECT_EQ(engineSide->on, onAtStart + 3);
    EXPECT_EQ(engineSide->off, 3);
    // Switched on and off before any frame: Start runs once, at the first frame.
    Step(2);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "c.Start"), 1);
}

TEST_F(ActivationTest, StartsKeepTheirOrderWhenSwitchedBeforeTheFirstFrame) {
    SceneObject* a = SceneObject::Create("A");
    AddCounting(a, "a");
    SceneObject* b = SceneObject::Create("B");
    AddCounting(b, "b");
    a->SetActive(false);  // a leaves the start list and joins it again behind b
    a->SetActive(true);
    b->SetActive(false);
    a->SetActive(false);
    a->SetActive(true);  // now a is first
    b->SetActive(true);
    g_log.clear();
    Step(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Start", "b.Start"}));
}

TEST_F(ActivationTest, ADeepCallbackMayDestroyAnyObjectAboveIt) {
    struct Case {
        const char* when;
        const char* victim;  // Root, Mid or Leaf
    };
    const Case cases[] = {{"OnEnable", "Root"},  {"OnEnable", "Mid"},  {"OnEnable", "Leaf"},
                          {"OnDisable", "Root"}, {"OnDisable", "Mid"}, {"OnDisable", "Leaf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.when) + " destroys " + c.victim);
        g_log.clear();
        g_when.clear();
        // Root and Mid carry components without moments of their own.
        SceneObject* root = SceneObject::Create("Root");
        root->AddComponent<Empty>();
        SceneObject* mid = SceneObject::Create("Mid", root->transform());
        mid->AddComponent<Empty>();
        SceneObject* leaf = SceneObject::Create("Leaf", mid->transform());
        leaf->AddComponent<Destroyer>();
        AddCounting(leaf, "leaf");  // after the destroyer on the same object
        SceneObject* after = SceneObject::Create("After", mid->transform());
        AddCounting(after, "after");
        SceneObject* uncle = SceneObject::Create("Uncle", root->transform());
        AddCounting(uncle, "uncle");
        Ref<SceneObject> rootRef(root), midRef(mid), leafRef(leaf);
        root->SetActive(false);
        g_log.clear();
        std::string victim = c.victim;
        g_victim = victim == "Root" ? root : victim == "Mid" ? mid : leaf;
        g_when = c.when;
        if (std::string(c.when) == "OnEnable") {
            root->SetActive(true);
        } else {
            g_when.clear();
            root->SetActive(true);
            g_log.clear();
            g_when = c.when;
            root->SetActive(false);
        }
        Step(1);
        EXPECT_TRUE(g_victim.IsNull());
        EXPECT_EQ(rootRef.IsNull(), victim == "Root");
        EXPECT_EQ(midRef.IsNull(), victim != "Leaf");
        EXPECT_TRUE(leafRef.IsNull());
        // What survives the pass is switched as asked; the destroyed leaf's
        // second behaviour hears nothing after its object went.
        bool on = std::string(c.when) == "OnEnable";
        auto has = [&](const std::string& e) { return std::count(g_log.begin(), g_log.end(), e) > 0; };
        EXPECT_FALSE(has(on ? "leaf+" : "leaf-"));
        // The sibling that moved into a destroyed child's place is not skipped.
        if (victim == "Leaf") {
            EXPECT_TRUE(has(on ? "after+" : "after-"));
        }
        if (victim != "Root") {
            EXPECT_TRUE(has(on ? "uncle+" : "uncle-"));
            ASSERT_FALSE(rootRef.IsNull());
            EXPECT_EQ(rootRef->activeInHierarchy(), on);
        }
        if (Object* r = rootRef.TryGet()) Object::DestroyImmediate(r);
    }
}
