#include <string>

#include "Engine/Core/Behaviour.h"
#include "Engine/Physics/Collision.h"
#include "Tests/Engine/Physics/PhysicsFixture.h"
#include "Tests/Support/HostileCallbacks.h"

// The contact and trigger callbacks of real contacts under hostile callbacks:
// three boxes land in one step, one on a pad and two on the ground; the first
// receiver of the pad box acts, the behaviour after it reads the contact.
// Physics runs by Physics::Simulate, with no frame around it, so nothing but
// the contact pass itself keeps destroyed objects in memory.

namespace engine::test {

namespace {

enum class ContactAct {
    DestroyHost,     // the receiver's scene object
    DestroySelf,     // the receiving behaviour
    DestroyOther,    // the other object of the contact
    DestroyNext,     // a box whose contact comes later in the pass
    AddCollider,     // a second collider on the receiver's object
    RemoveCollider,  // the receiver's own collider
    AddComponent,    // another receiver on the same object
    ThrowStd,
    ThrowOther,
    Recurse,  // one physics step from the callback
    Runaway,  // a physics step from every Stay: each nested pass steps again
};

const char* ContactActName(ContactAct a) {
    switch (a) {
        case ContactAct::DestroyHost:
            return "DestroyHost";
        case ContactAct::DestroySelf:
            return "DestroySelf";
        case ContactAct::DestroyOther:
            return "DestroyOther";
        case ContactAct::DestroyNext:
            return "DestroyNext";
        case ContactAct::AddCollider:
            return "AddCollider";
        case ContactAct::RemoveCollider:
            return "RemoveCollider";
        case ContactAct::AddComponent:
            return "AddComponent";
        case ContactAct::ThrowStd:
            return "ThrowStd";
        case ContactAct::ThrowOther:
            return "ThrowOther";
        case ContactAct::Recurse:
            return "Recurse";
        case ContactAct::Runaway:
            return "Runaway";
    }
    return "?";
}

// Counts kept outside the behaviour, so they outlive it.
struct ContactCounts {
    int enter = 0, stay = 0, exit = 0;
    std::string lastOther;  // read from the other collider on each call
};

struct ContactCounter : Behaviour {
    ContactCounts* counts = nullptr;
    void Seen(Collider* other, int& field) {
        ++field;
        counts->lastOther = other->gameObject()->name();
    }
    void OnCollisionEnter(const Collision& c) override { Seen(c.collider, counts->enter); }
    void OnCollisionStay(const Collision& c) override { Seen(c.collider, counts->stay); }
    void OnCollisionExit(const Collision& c) override { Seen(c.collider, counts->exit); }
    void OnTriggerEnter(Collider* o) override { Seen(o, counts->enter); }
    void OnTriggerStay(Collider* o) override { Seen(o, counts->stay); }
    void OnTriggerExit(Collider* o) override { Seen(o, counts->exit); }
};

struct ContactHostile : Behaviour {
    ContactAct act{};
    SceneObject* next = nullptr;
    ContactCounts* added = nullptr;
    int fired = 0;
    void Act(Collider* other) {
        ++fired;
        switch (act) {
            case ContactAct::DestroyHost:
                Object::DestroyImmediate(gameObject());
                break;
            case ContactAct::DestroySelf:
                Object::DestroyImmediate(this);
                break;
            case ContactAct::DestroyOther:
                Object::DestroyImmediate(other->gameObject());
                break;
            case ContactAct::DestroyNext:
                Object::DestroyImmediate(next);
                break;
            case ContactAct::AddCollider:
                gameObject()->AddComponent<SphereCollider>()->set_radius(0.3f);
                break;
            case ContactAct::RemoveCollider:
                Object::DestroyImmediate(gameObject()->GetComponent<BoxCollider>());
                break;
            case ContactAct::AddComponent:
                gameObject()->AddComponent<ContactCounter>()->counts = added;
                break;
            case ContactAct::ThrowStd:
                ThrowStdFromCallback();
            case ContactAct::ThrowOther:
                ThrowOtherFromCallback();
            case ContactAct::Recurse:
                Physics::Simulate(Time::fixedDeltaTime());
                break;
            case ContactAct::Runaway:
                break;
        }
    }
    void OnCollisionEnter(const Collision& c) override {
        if (fired == 0) Act(c.collider);
    }
    void OnTriggerEnter(Collider* o) override {
        if (fired == 0) Act(o);
    }
    void OnCollisionStay(const Collision&) override {
        if (act == ContactAct::Runaway) Physics::Simulate(Time::fixedDeltaTime());
    }
    void OnTriggerStay(Collider*) override {
        if (act == ContactAct::Runaway) Physics::Simulate(Time::fixedDeltaTime());
    }
};

using ContactHostileParam = std::tuple<ContactAct, bool>;  // the act, triggers in place of solids

class ContactHostileTest : public PhysicsTest, public ::testing::WithParamInterface<ContactHostileParam> {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Physics::set_autoSimulation(false);
    }
    void TearDown() override {
        Physics::set_autoSimulation(true);
        PhysicsTest::TearDown();
    }
    template <typename T>
    T* Counter(SceneObject* o, ContactCounts& c) {
        auto* r = o->AddComponent<T>();
        r->counts = &c;
        return r;
    }
};

TEST_P(ContactHostileTest, ContactPass) {
    const auto [act, trigger] = GetParam();
    ContactCounts pad, ground, a2, b, c, d, added;
    SceneObject* padObj = SceneObject::Create("Pad");
    padObj->transform()->set_position({-80, -0.5f, 0});
    padObj->AddComponent<BoxCollider>()->set_size({4, 1, 4});
    SceneObject* groundObj = Ground();
    for (SceneObject* o : {padObj, groundObj}) o->GetComponent<BoxCollider>()->set_isTrigger(trigger);
    Counter<ContactCounter>(padObj, pad);
    Counter<ContactCounter>(groundObj, ground);
    SceneObject* boxA = Box({-80, 2, 0});
    auto* hostile = boxA->AddComponent<ContactHostile>();
    Counter<ContactCounter>(boxA, a2);
    SceneObject* boxB = Box({0, 2, 0});
    SceneObject* boxC = Box({5, 2, 0});
    Counter<ContactCounter>(boxB, b);
    Counter<ContactCounter>(boxC, c);
    hostile->act = act;
    hostile->next = boxB;
    hostile->added = &added;
    const Ref<ContactHostile> hostileRef(hostile);

    // Until the pass in which the three boxes land.
    for (int i = 0; i < 200 && pad.enter == 0; ++i) Physics::Simulate(Time::fixedDeltaTime());
    ASSERT_EQ(pad.enter, 1);
    EXPECT_EQ(pad.lastOther, "Box");
    const bool aGone = act == ContactAct::DestroyHost || act == ContactAct::DestroyOther ||
                       act == ContactAct::RemoveCollider;
    const bool bGone = act == ContactAct::DestroyNext;
    // The behaviour after the acting one hears the contact while both sides are there.
    EXPECT_EQ(a2.enter, aGone ? 0 : 1);
    EXPECT_EQ(b.enter, bGone ? 0 : 1);
    EXPECT_EQ(c.enter, 1);
    EXPECT_EQ(ground.enter, bGone ? 1 : 2);
    EXPECT_EQ(added.enter, 0);  // added during the pass: not run by it
    if (act == ContactAct::ThrowStd || act == ContactAct::ThrowOther) {
        EXPECT_TRUE(log->Contains(trigger ? "PhysicsWorld.OnTriggerEnter" : "PhysicsWorld.OnCollisionEnter",
                                  LogType::Exception));
    }
    if (act == ContactAct::DestroySelf || act == ContactAct::DestroyHost) {
        EXPECT_FALSE(hostileRef);
    }

    // The world keeps simulating: C rests on the ground (or falls through it),
    // and a box dropped now lands and is heard once.
    const int groundBefore = ground.enter;
    SceneObject* boxD = Box({10, 2, 0});
    Counter<ContactCounter>(boxD, d);
    for (int i = 0; i < 100; ++i) Physics::Simulate(Time::fixedDeltaTime());
    EXPECT_EQ(d.enter, 1);
    if (act == ContactAct::Runaway) {
        // A resting contact stays forever: its nested steps go on until the
        // depth refuses. A box falling through a zone leaves it within the depth.
        EXPECT_EQ(log->Contains("re-entered it more than", LogType::Error), !trigger);
        if (trigger) {
            EXPECT_EQ(a2.exit, 1);
        }
    }
    EXPECT_EQ(ground.enter, groundBefore + 1);
    if (trigger) {
        EXPECT_LT(boxC->transform()->position().y, -5.0f);
        EXPECT_EQ(c.exit, 1);
    } else {
        EXPECT_NEAR(boxC->transform()->position().y, 0.5f, 0.05f);
        EXPECT_GT(c.stay, 50);
        if (act == ContactAct::AddComponent) {
            EXPECT_GT(added.stay, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, ContactHostileTest,
    ::testing::Combine(::testing::Values(ContactAct::DestroyHost, ContactAct::DestroySelf,
                                         ContactAct::DestroyOther, ContactAct::DestroyNext,
                                         ContactAct::AddCollider, ContactAct::RemoveCollider,
                                         ContactAct::AddComponent, ContactAct::ThrowStd,
                                         ContactAct::ThrowOther, ContactAct::Recurse, ContactAct::Runaway),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<ContactHostileParam>& info) {
        return std::string(ContactActName(std::get<0>(info.param))) +
               (std::get<1>(info.param) ? "Trigger" : "Collision");
    });

}  // namespace
}  // namespace engine::test
