#include <gtest/gtest.h>

#include "Engine/Core/Behaviour.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Serialize/Instantiate.h"
#include "Engine/Serialize/SceneFile.h"
#include "Tests/Engine/Serialize/SerializeProbe.h"
#include "Tests/Support/EngineTest.h"

namespace engine::test {
namespace {

class InstantiateTest : public EngineTest {
protected:
    // The event list belongs to the class and not to an instance, so entries from an earlier test
    // would break the exact comparisons below.
    void SetUp() override {
        EngineTest::SetUp();
        SerializeProbe::Events().clear();
    }
};

// Builds one tree with each kind of reference: to a child's transform, to a component on a child,
// to an object outside the tree, and a vector that also holds the component itself. The copy is
// then compared field by field.
TEST_F(InstantiateTest, CopiesTreeRemapsInsideReferencesKeepsOutsideOnes) {
    SceneObject* outside = SceneObject::Create("Outside");
    SceneObject* root = SceneObject::Create("Tank");
    root->set_tag("Player");
    root->set_layer(5);
    root->transform()->set_localPosition({1, 2, 3});
    SceneObject* child = SceneObject::Create("Turret", root->transform());
    child->transform()->set_localPosition({0, 1, 0});
    SceneObject* off = SceneObject::Create("Off", root->transform());
    off->SetActive(false);
    auto* rp = root->AddComponent<SerializeProbe>();
    auto* cp = child->AddComponent<SerializeProbe>();
    rp->label = "root";
    rp->speed = 42;
    rp->list = {7, 8};
    rp->inner = {3, "x"};
    rp->follow = child->transform();
    rp->buddy = cp;
    rp->target = outside;
    rp->friends = {cp, rp};
    // Disabled before copying: the copy has to keep the flag, and its root probe must then log
    // Awake without OnEnable.
    rp->set_enabled(false);
    cp->label = "child";
    cp->buddy = rp;
    // Drops whatever building the original logged, so the list checked at the end holds the copy's
    // events alone.
    SerializeProbe::Events().clear();

    SceneObject* copy = Instantiate(root);
    ASSERT_NE(copy, nullptr);
    // The suffix goes on the copied root only; the child below is still called "Turret".
    EXPECT_EQ(copy->name(), "Tank(Clone)");
    EXPECT_EQ(copy->tag(), "Player");
    EXPECT_EQ(copy->layer(), 5);
    EXPECT_EQ(copy->transform()->localPosition(), Vector3(1, 2, 3));
    ASSERT_EQ(copy->transform()->childCount(), 2u);
    SceneObject* cchild = copy->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(cchild->name(), "Turret");
    EXPECT_FALSE(copy->transform()->GetChild(1)->gameObject()->activeSelf());
    auto* crp = copy->GetComponent<SerializeProbe>();
    auto* ccp = cchild->GetComponent<SerializeProbe>();
    ASSERT_NE(crp, nullptr);
    ASSERT_NE(ccp, nullptr);
    EXPECT_NE(crp, rp);
    EXPECT_EQ(crp->speed, 42);
    EXPECT_EQ(crp->list, (std::vector<int>{7, 8}));
    EXPECT_EQ(crp->inner.b, "x");
    EXPECT_FALSE(crp->enabled());
    EXPECT_EQ(crp->follow.TryGet(), cchild->transform());
    EXPECT_EQ(crp->buddy.TryGet(), ccp);
    EXPECT_EQ(crp->target.TryGet(), outside);
    ASSERT_EQ(crp->friends.size(), 2u);
    EXPECT_EQ(crp->friends[0].TryGet(), ccp);
    EXPECT_EQ(crp->friends[1].TryGet(), crp);
    EXPECT_EQ(ccp->buddy.TryGet(), crp);
    // The original is untouched.
    EXPECT_EQ(rp->buddy.TryGet(), cp);
    // The copy woke: the disabled root probe only awoke, the child also got OnEnable.
    EXPECT_EQ(SerializeProbe::Events(),
              (std::vector<std::string>{"Awake root", "Awake child", "OnEnable child"}));
    // The outside target was already in place when the copy's Awake ran, so references are set
    // before waking.
    EXPECT_TRUE(crp->awakeSawTarget);
}

// Checks where a copy lands for each way of calling Instantiate, and that passing a component
// gives back the matching component on the copy.
TEST_F(InstantiateTest, PlacementParentAndComponentOverload) {
    SceneObject* parent = SceneObject::Create("Parent");
    parent->transform()->set_localPosition({10, 0, 0});
    SceneObject* original = SceneObject::Create("Shell");
    original->transform()->set_localPosition({1, 0, 0});
    auto* probe = original->AddComponent<SerializeProbe>();

    // Without the third argument the local position is kept: (1, 0, 0) under a parent at (10, 0,
    // 0) gives 11 in the world.
    SceneObject* local = Instantiate(original, parent->transform());
    EXPECT_EQ(local->transform()->parent(), parent->transform());
    EXPECT_EQ(local->transform()->position(), Vector3(11, 0, 0));
    // With true the world position is kept instead, so the copy stays at x = 1 although its parent
    // stands at 10.
    SceneObject* world = Instantiate(original, parent->transform(), true);
    EXPECT_EQ(world->transform()->position(), Vector3(1, 0, 0));
    SceneObject* placed = Instantiate(original, Vector3(0, 5, 0), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(placed->transform()->position(), Vector3(0, 5, 0));

    // The whole owning object is copied, which is why the result sits on an object named
    // "Shell(Clone)".
    SerializeProbe* p = Instantiate(probe);
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p, probe);
    EXPECT_EQ(p->gameObject()->name(), "Shell(Clone)");
    SerializeProbe* q = Instantiate(probe, Vector3(0, 0, 9), Quaternion::identity);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->transform()->position(), Vector3(0, 0, 9));
    // The cast selects the object overload; a bare nullptr carries no type to choose by.
    EXPECT_EQ(Instantiate(static_cast<const SceneObject*>(nullptr)), nullptr);
    EXPECT_TRUE(log->Contains("Instantiate: the object to copy is null", LogType::Error));
}

TEST_F(InstantiateTest, TemplateCopiesWakeWhileTheTemplateSleeps) {
    // The object refers to itself by id 1, so each copy's target must be that copy and neither the
    // template nor the other copy.
    SceneObject* t = SceneFile::LoadTemplate(R"({"kind": "template", "objects": [ {"id": 1, "name": "Mine",
        "components": [ {"type": "SerializeProbe", "label": "mine", "target": {"ref": 1}} ]} ]})",
                                             "Mine.json");
    ASSERT_NE(t, nullptr);
    SceneObject* a = Instantiate(t);
    SceneObject* b = Instantiate(t);
    // The copy lands in the test's scene, not in the one that holds the template.
    EXPECT_EQ(a->scene(), scene);
    EXPECT_EQ(a->GetComponent<SerializeProbe>()->target.TryGet(), a);
    EXPECT_EQ(b->GetComponent<SerializeProbe>()->target.TryGet(), b);
    EXPECT_FALSE(t->GetComponent<SerializeProbe>()->awoken());
    // Two events per copy and none from the template.
    EXPECT_EQ(SerializeProbe::Events(),
              (std::vector<std::string>{"Awake mine", "OnEnable mine", "Awake mine", "OnEnable mine"}));
    SceneFile::DestroyTemplate(t);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// A reference next to a plain value: the copy has to remap the first and carry over the second.
struct RowWithRef {
    Ref<Transform> node;
    int value = 0;
};

// Holds the record both in a vector and directly, so remapping must reach through both forms.
class RowHolder : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    std::vector<RowWithRef> rows;
    RowWithRef single;
};

// Copying an object under itself (or under one of its children) copies the
// tree as it was, not the copy that is being built inside it.
TEST_F(InstantiateTest, CopyUnderItselfOrItsChildCopiesTheOriginalTreeOnce) {
    SceneObject* a = SceneObject::Create("A");
    SceneObject* b = SceneObject::Create("B", a->transform());

    // The new copy becomes a child of the very tree being read. If it were taken in as part of the
    // source, it would have two children instead of just B.
    SceneObject* inside = Instantiate(a, a->transform());
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(a->transform()->childCount(), 2u);  // B and the copy
    ASSERT_EQ(inside->transform()->childCount(), 1u);
    EXPECT_EQ(inside->transform()->GetChild(0)->gameObject()->name(), "B");
    EXPECT_EQ(inside->transform()->GetChild(0)->childCount(), 0u);

    SceneObject* a2 = SceneObject::Create("A2");
    SceneObject* b2 = SceneObject::Create("B2", a2->transform());
    // Here the copy hangs one level lower, under a child of the source. The copied B2 must
    // therefore stay without children, even though the original B2 now has one.
    SceneObject* below = Instantiate(a2, b2->transform());
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->transform()->parent(), b2->transform());
    ASSERT_EQ(below->transform()->childCount(), 1u);
    EXPECT_EQ(below->transform()->GetChild(0)->gameObject()->name(), "B2");
    EXPECT_EQ(below->transform()->GetChild(0)->childCount(), 0u);
    (void)b;
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// Copies another tree while it is being copied itself: its property's setter
// runs during the outer copy's member pass.
class CopyingWhileCopied : public Component {
    RTTR_ENABLE(Component)
public:
    static inline SceneObject* toCopy = nullptr;
    SceneObject* made = nullptr;
    int rounds() const { return rounds_; }
    void set_rounds(int r) {
        rounds_ = r;
        if (r > 0 && toCopy) made = Instantiate(toCopy);
    }

private:
    int rounds_ = 0;
};

TEST_F(InstantiateTest, ACopyMadeDuringACopyLeavesTheOuterCopysReferencesRight) {
    // The inner tree: a probe whose buddy is a probe of its own tree.
    SceneObject* inner = SceneObject::Create("Inner");
    auto* innerA = inner->AddComponent<SerializeProbe>();
    auto* innerB = SceneObject::Create("InnerChild", inner->transform())->AddComponent<SerializeProbe>();
    innerA->buddy = innerB;
    CopyingWhileCopied::toCopy = inner;

    // The outer tree: the copying component first, then probes whose references
    // point inside the tree, copied after the inner copy was made.
    SceneObject* outer = SceneObject::Create("Outer");
    outer->AddComponent<CopyingWhileCopied>()->set_rounds(0);
    outer->GetComponent<CopyingWhileCopied>()->set_rounds(1);
    Object::DestroyImmediate(outer->GetComponent<CopyingWhileCopied>()->made);
    auto* outerA = SceneObject::Create("A", outer->transform())->AddComponent<SerializeProbe>();
    auto* outerB = SceneObject::Create("B", outer->transform())->AddComponent<SerializeProbe>();
    outerA->buddy = outerB;
    outerB->buddy = outerA;
    outerB->target = outer;

    SceneObject* copy = Instantiate(outer);
    ASSERT_NE(copy, nullptr);
    auto* maker = copy->GetComponent<CopyingWhileCopied>();
    ASSERT_NE(maker, nullptr);
    ASSERT_NE(maker->made, nullptr);  // the inner copy was made during the outer one
    auto* copyA = copy->transform()->GetChild(0)->gameObject()->GetComponent<SerializeProbe>();
    auto* copyB = copy->transform()->GetChild(1)->gameObject()->GetComponent<SerializeProbe>();
    ASSERT_NE(copyA, nullptr);
    ASSERT_NE(copyB, nullptr);
    EXPECT_EQ(copyA->buddy.TryGet(), copyB);
    EXPECT_EQ(copyB->buddy.TryGet(), copyA);
    EXPECT_EQ(copyB->target.TryGet(), copy);
    // The inner copy's own reference follows its copy as well.
    auto* madeA = maker->made->GetComponent<SerializeProbe>();
    ASSERT_NE(madeA, nullptr);
    EXPECT_NE(madeA->buddy.TryGet(), innerB);
    EXPECT_EQ(madeA->buddy.TryGet(),
              maker->made->transform()->GetChild(0)->gameObject()->GetComponent<SerializeProbe>());
    CopyingWhileCopied::toCopy = nullptr;
}

}  // namespace
}  // namespace engine::test

RTTR_REGISTRATION {
    using namespace engine::reflect;
    using engine::test::RowHolder;
    Class<engine::test::CopyingWhileCopied>("Test.CopyingWhileCopied")
        .Constructible()
        .Property("rounds", &engine::test::CopyingWhileCopied::rounds,
                  &engine::test::CopyingWhileCopied::set_rounds);
    using engine::test::RowWithRef;
    Class<RowWithRef>("Test.RowWithRef")
        .Constructible()
        .Field("node", &RowWithRef::node)
        .Field("value", &RowWithRef::value);
    Class<RowHolder>("Test.RowHolder")
        .Constructible()
        .Field("rows", &RowHolder::rows)
        .Field("single", &RowHolder::single);
}

namespace engine::test {

TEST_F(InstantiateTest, ReferencesInsideRecordsAndRowsFollowTheCopy) {
    SceneObject* outside = SceneObject::Create("Outside");
    SceneObject* root = SceneObject::Create("Screen");
    SceneObject* row = SceneObject::Create("Row", root->transform());
    auto* h = root->AddComponent<RowHolder>();
    // The first row points into the copied tree and the second out of it, so one vector needs both
    // treatments.
    h->rows = {{row->transform(), 1}, {outside->transform(), 2}};
    h->single = {row->transform(), 3};
    SceneObject* copy = Instantiate(root);
    auto* ch = copy->GetComponent<RowHolder>();
    ASSERT_NE(ch, nullptr);
    Transform* copiedRow = copy->transform()->Find("Row");
    ASSERT_EQ(ch->rows.size(), 2u);
    EXPECT_EQ(ch->rows[0].node.TryGet(), copiedRow);             // inside: the copy's
    EXPECT_EQ(ch->rows[1].node.TryGet(), outside->transform());  // outside: kept
    EXPECT_EQ(ch->rows[1].value, 2);
    EXPECT_EQ(ch->single.node.TryGet(), copiedRow);
    EXPECT_EQ(h->rows[0].node.TryGet(), row->transform());  // the original is untouched
}

}  // namespace engine::test
