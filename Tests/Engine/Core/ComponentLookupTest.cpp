// Component lookups by type answer from a per-type table after the first
// query; the answers must stay what dynamic_cast gives, object after object.
#include <gtest/gtest.h>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/RectTransform.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

namespace {
// An interface that is not a component, mixed in second so its part does not
// sit at the start of the object.
class IHittable {
public:
    virtual ~IHittable() = default;
    virtual int Hit() = 0;
};
class Base : public Behaviour {
public:
    int value = 0;
};
class Derived : public Base {};
class Target : public Behaviour, public IHittable {
public:
    int hits = 0;
    int Hit() override { return ++hits; }
};
class OtherTarget : public Base, public IHittable {
public:
    int Hit() override { return 100 + value; }
};
using ComponentLookupTest = engine::test::EngineTest;
}  // namespace

TEST_F(ComponentLookupTest, DerivedTypesAndInterfacesFoundInOrderOnEveryObject) {
    // Several objects of the same make: the second query of each pair is
    // answered from the table the first one filled.
    for (int round = 0; round < 3; ++round) {
        auto* o = SceneObject::Create("O" + std::to_string(round));
        auto* b = o->AddComponent<Base>();
        auto* t = o->AddComponent<Target>();
        auto* d = o->AddComponent<Derived>();
        auto* ot = o->AddComponent<OtherTarget>();
        b->value = 1;
        d->value = 2;
        ot->value = 3 + round;

        EXPECT_EQ(o->GetComponent<Base>(), b);
        EXPECT_EQ(o->GetComponent<Derived>(), d);
        EXPECT_EQ(o->GetComponent<Target>(), t);
        EXPECT_EQ(o->GetComponent<const Target>(), t);
        EXPECT_EQ(o->GetComponents<Base>(), (std::vector<Base*>{b, d, ot}));

        // The interface part sits past the start of each component: the
        // pointer must be the one dynamic_cast gives, usable as such.
        std::vector<IHittable*> hittable = o->GetComponents<IHittable>();
        ASSERT_EQ(hittable.size(), 2u);
        EXPECT_EQ(hittable[0], dynamic_cast<IHittable*>(static_cast<Component*>(t)));
        EXPECT_EQ(hittable[1], dynamic_cast<IHittable*>(static_cast<Component*>(ot)));
        EXPECT_EQ(hittable[0]->Hit(), 1);
        EXPECT_EQ(hittable[1]->Hit(), 103 + round);
        EXPECT_EQ(o->GetComponent<Behaviour>(), b);
        EXPECT_EQ(o->GetComponent<Component>(), static_cast<Component*>(o->transform()));
        EXPECT_EQ(o->GetComponent<Transform>(), o->transform());
        EXPECT_EQ(o->GetComponent<RectTransform>(), nullptr);
    }
}

TEST_F(ComponentLookupTest, DestroyedComponentsAreNotReturned) {
    auto* o = SceneObject::Create("O");
    auto* first = o->AddComponent<Target>();
    auto* second = o->AddComponent<Target>();
    EXPECT_EQ(o->GetComponent<IHittable>(), static_cast<IHittable*>(first));
    Object::Destroy(first);
    EXPECT_EQ(o->GetComponent<Target>(), second);
    EXPECT_EQ(o->GetComponent<IHittable>(), static_cast<IHittable*>(second));
    EXPECT_EQ(o->GetComponents<Target>().size(), 1u);
    EXPECT_EQ(SceneObject::FindObjectsOfType<IHittable>().size(), 1u);
    Step();
    EXPECT_EQ(o->GetComponents<Target>(), std::vector<Target*>{second});

    // FindObjectsOfType leaves out disabled behaviours unless asked.
    second->set_enabled(false);
    EXPECT_TRUE(SceneObject::FindObjectsOfType<Target>().empty());
    EXPECT_EQ(SceneObject::FindObjectsOfType<Target>(true), std::vector<Target*>{second});
}
