#include "Engine/Core/Behaviour.h"
#include "Engine/Physics/Collision.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/WheelCollider.h"
#include "Tests/Engine/Physics/PhysicsFixture.h"

namespace engine::test {

namespace {
struct Recorder : Behaviour {
    int enter = 0, stay = 0, exit = 0, tEnter = 0, tStay = 0, tExit = 0;
    Vector3 lastNormal;
    Collider* lastOther = nullptr;
    void OnCollisionEnter(const Collision& c) override {
        ++enter;
        if (c.contactCount() > 0) lastNormal = c.GetContact(0).normal;
        lastOther = c.collider;
    }
    void OnCollisionStay(const Collision&) override { ++stay; }
    void OnCollisionExit(const Collision&) override { ++exit; }
    void OnTriggerEnter(Collider* o) override {
        ++tEnter;
        lastOther = o;
    }
    void OnTriggerStay(Collider*) override { ++tStay; }
    void OnTriggerExit(Collider*) override { ++tExit; }
};
}  // namespace

TEST_F(PhysicsTest, TriggerEntersOnceStaysEachStepAndExitsOnce) {
    SceneObject* zone = SceneObject::Create("Zone");
    auto* zc = zone->AddComponent<BoxCollider>();
    zc->set_size({2, 2, 2});
    zc->set_isTrigger(true);
    auto* zr = zone->AddComponent<Recorder>();
    SceneObject* o = Box({0, 4, 0});
    auto* rec = o->AddComponent<Recorder>();
    Rigidbody* rb = o->GetComponent<Rigidbody>();
    rb->set_useGravity(false);
    rb->set_velocity({0, -10, 0});  // 0.2 per step: inside for about 15 steps
    Steps(60);
    EXPECT_EQ(zr->tEnter, 1);
    EXPECT_EQ(zr->tExit, 1);
    EXPECT_EQ(rec->tEnter, 1);
    EXPECT_EQ(rec->tExit, 1);
    EXPECT_EQ(zr->lastOther, o->GetComponent<Collider>());
    EXPECT_GE(zr->tStay, 12);
    EXPECT_LE(zr->tStay, 18);
    EXPECT_EQ(zr->tStay, rec->tStay);
    EXPECT_EQ(rec->enter, 0);  // a trigger makes no contact
    EXPECT_NEAR(o->transform()->position().y, 4 - 0.2f * 60, 1e-3f);
}

TEST_F(PhysicsTest, ContactsReportNormalsTowardTheReceiver) {
    SceneObject* g = Ground();
    auto* gr = g->AddComponent<Recorder>();
    SceneObject* o = Box({0, 2, 0});
    auto* rec = o->AddComponent<Recorder>();
    Steps(100);
    EXPECT_EQ(rec->enter, 1);
    EXPECT_EQ(gr->enter, 1);
    EXPECT_GT(rec->stay, 50);
    EXPECT_NEAR(rec->lastNormal.y, 1, 1e-3f);
    EXPECT_NEAR(gr->lastNormal.y, -1, 1e-3f);
    EXPECT_EQ(rec->lastOther, g->GetComponent<Collider>());
    o->transform()->set_position({0, 10, 0});
    Steps(2);
    EXPECT_EQ(rec->exit, 1);
}

TEST_F(PhysicsTest, ATouchThatEndsAndBeginsAgainEntersAgainAndAGoneSideEndsSilently) {
    SceneObject* g = Ground();
    auto* gr = g->AddComponent<Recorder>();
    SceneObject* o = Box({0, 2, 0});
    auto* rec = o->AddComponent<Recorder>();
    Box({5, 0.5f, 0});  // rests on the ground from the start, no receiver of its own
    Steps(60);
    ASSERT_EQ(rec->enter, 1);
    int stayBefore = rec->stay;
    Steps(10);
    EXPECT_EQ(rec->stay, stayBefore + 10);  // one stay per step in touch
    EXPECT_EQ(gr->enter, 2);                // the box that fell, and the one that rests
    o->transform()->set_position({0, 3, 0});
    Steps(2);
    EXPECT_EQ(rec->exit, 1);
    Steps(60);  // falls back
    EXPECT_EQ(rec->enter, 2);
    EXPECT_EQ(rec->exit, 1);
    // A side destroyed while in touch: nothing is told about that pair.
    int groundExits = gr->exit;
    Object::DestroyImmediate(o);
    Steps(3);
    EXPECT_EQ(gr->exit, groundExits);
    // The other pair goes on as before.
    int groundStays = gr->stay;
    Steps(2);
    EXPECT_EQ(gr->stay, groundStays + 2);
}

// Who hears a pair is looked at every step: a behaviour that arrives while the
// pair is in touch hears it from the next step on, one that goes hears no more,
// and the body's object hears the contacts of a collider on a child object,
// whether that collider is the body's only shape (at its centre) or one part.
TEST_F(PhysicsTest, ContactsReachTheBehavioursThereAtEachStep) {
    Ground();
    SceneObject* quiet = Box({-4, 0.5f, 0});
    Steps(20);
    auto* late = quiet->AddComponent<Recorder>();
    Steps(3);
    EXPECT_EQ(late->enter, 0);  // the touch began before it came
    EXPECT_EQ(late->stay, 3);
    Object::DestroyImmediate(late);
    Steps(3);  // nobody hears this pair any more
    auto* again = quiet->AddComponent<Recorder>();
    Steps(1);
    EXPECT_EQ(again->stay, 1);

    struct Case {
        const char* name;
        Vector3 childOffset;  // from the body: zero makes the child's collider the body's only shape
    };
    for (const Case& c : {Case{"centred", Vector3::zero}, Case{"offset", Vector3(0, -0.5f, 0)}}) {
        SCOPED_TRACE(c.name);
        SceneObject* root = SceneObject::Create("Root");
        root->transform()->set_position(Vector3(4, 2, 0) - c.childOffset);
        root->AddComponent<Rigidbody>();
        auto* heard = root->AddComponent<Recorder>();
        SceneObject* part = SceneObject::Create("Part", root->transform());
        part->transform()->set_localPosition(c.childOffset);
        part->AddComponent<BoxCollider>();
        Steps(60);
        EXPECT_EQ(heard->enter, 1);
        EXPECT_GT(heard->stay, 30);
        Object::DestroyImmediate(root);
    }
}

namespace {
// Behaviours that each override one contact moment (or none).
struct EnterOnly : Behaviour {
    int count = 0;
    void OnCollisionEnter(const Collision&) override { ++count; }
};
struct StayOnly : Behaviour {
    int count = 0;
    void OnCollisionStay(const Collision& c) override { count += c.contactCount() > 0 ? 1 : 0; }
};
struct ExitOnly : Behaviour {
    int count = 0;
    void OnCollisionExit(const Collision&) override { ++count; }
};
struct ExitOnlyDerived : ExitOnly {};
struct TriggerStayOnly : Behaviour {
    int count = 0;
    void OnTriggerStay(Collider*) override { ++count; }
};
struct UpdateOnly : Behaviour {
    void Update() override {}
};
}  // namespace

// A type is known to hear contacts by the moments it overrides, itself or
// through a base; each moment reaches the behaviours overriding it alone, on
// the collider's object and on its body's, next to ones that hear nothing.
TEST_F(PhysicsTest, EachContactMomentReachesTheBehavioursThatOverrideIt) {
    SceneObject* probe = SceneObject::Create("Probe");
    struct Hears {
        Behaviour* b;
        bool collisions, triggers;
    };
    for (const Hears& h : {Hears{probe->AddComponent<UpdateOnly>(), false, false},
                           Hears{probe->AddComponent<EnterOnly>(), true, false},
                           Hears{probe->AddComponent<StayOnly>(), true, false},
                           Hears{probe->AddComponent<ExitOnlyDerived>(), true, false},
                           Hears{probe->AddComponent<TriggerStayOnly>(), false, true},
                           Hears{probe->AddComponent<Recorder>(), true, true}}) {
        EXPECT_EQ(h.b->HearsContacts(false), h.collisions);
        EXPECT_EQ(h.b->HearsContacts(true), h.triggers);
    }

    Ground();
    SceneObject* root = SceneObject::Create("Root");
    root->transform()->set_position({0, 1.5f, 0});
    root->AddComponent<Rigidbody>();
    root->AddComponent<UpdateOnly>();
    auto* exitOnBody = root->AddComponent<ExitOnlyDerived>();
    SceneObject* part = SceneObject::Create("Part", root->transform());
    part->AddComponent<BoxCollider>();
    part->AddComponent<UpdateOnly>();
    auto* enter = part->AddComponent<EnterOnly>();
    auto* stay = part->AddComponent<StayOnly>();
    auto* deafToCollisions = part->AddComponent<TriggerStayOnly>();
    Steps(60);
    EXPECT_EQ(enter->count, 1);
    EXPECT_GT(stay->count, 30);
    const int stays = stay->count;
    Steps(5);
    EXPECT_EQ(stay->count, stays + 5);
    EXPECT_EQ(exitOnBody->count, 0);
    root->transform()->set_position({0, 10, 0});
    Steps(2);
    EXPECT_EQ(exitOnBody->count, 1);
    EXPECT_EQ(deafToCollisions->count, 0);

    // A trigger zone heard only by a behaviour that overrides the stay.
    SceneObject* zone = SceneObject::Create("Zone");
    zone->transform()->set_position({0, 10, 0});
    auto* zc = zone->AddComponent<BoxCollider>();
    zc->set_size({4, 4, 4});
    zc->set_isTrigger(true);
    auto* zoneStay = zone->AddComponent<TriggerStayOnly>();
    root->GetComponent<Rigidbody>()->set_useGravity(false);
    root->GetComponent<Rigidbody>()->set_velocity(Vector3::zero);
    Steps(4);
    const int zoneStays = zoneStay->count;
    EXPECT_GT(zoneStays, 0);
    Steps(3);
    EXPECT_EQ(zoneStay->count, zoneStays + 3);
    EXPECT_EQ(deafToCollisions->count, zoneStay->count);
    EXPECT_EQ(enter->count, 1);
}

// A body moved by code goes on touching what it touched: one enter, a stay at
// every step, no exit. Dynamic: a box pushed along the ground; kinematic: a
// platform carrying a box (a kinematic body meets no static collider).
TEST_F(PhysicsTest, ABodyMovedByCodeKeepsItsTouches) {
    Ground();
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
        const float x = kinematic ? 5.0f : -5.0f;
        SceneObject* moved = Box({x, kinematic ? 2.0f : 0.5f, 0}, 1.0f, {3, 1, 3});
        if (kinematic) {
            moved->GetComponent<Rigidbody>()->set_isKinematic(true);
            Box({x, 3.0f, 0});  // falls onto the platform
        }
        auto* rec = moved->AddComponent<Recorder>();
        Steps(30);
        ASSERT_EQ(rec->enter, 1);
        const int stays = rec->stay;
        for (int i = 0; i < 20; ++i) {
            moved->transform()->set_position(moved->transform()->position() + Vector3(0.01f, 0, 0));
            Steps(1);
        }
        EXPECT_EQ(rec->enter, 1);
        EXPECT_EQ(rec->exit, 0);
        EXPECT_EQ(rec->stay, stays + 20);
    }
}

TEST_F(PhysicsTest, IgnoredPairsPassThroughEachOther) {
    SceneObject* g = Ground();
    SceneObject* a = Box({0, 2, 0});
    SceneObject* b = Box({3, 2, 0});
    // Set before b's collider joins the world and in the reversed order for a.
    Physics::IgnoreCollision(g->GetComponent<Collider>(), a->GetComponent<Collider>());
    EXPECT_TRUE(Physics::GetIgnoreCollision(a->GetComponent<Collider>(), g->GetComponent<Collider>()));
    Steps(50);
    EXPECT_LT(a->transform()->position().y, -3);
    EXPECT_NEAR(b->transform()->position().y, 0.5f, 0.03f);
    // Layers: b's layer stops colliding with the ground's.
    b->set_layer(8);
    Physics::IgnoreLayerCollision(0, 8);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 0));
    Steps(50);
    EXPECT_LT(b->transform()->position().y, -3);
}

// A level loaded again and again makes new colliders and new ignored pairs each time;
// the pairs of destroyed colliders go with them, the others stay.
TEST_F(PhysicsTest, IgnoredPairsOfADestroyedColliderAreForgotten) {
    SceneObject* g = Ground();
    SceneObject* a = Box({0, 2, 0});
    SceneObject* b = Box({3, 2, 0});
    Collider* ga = g->GetComponent<Collider>();
    Physics::IgnoreCollision(ga, a->GetComponent<Collider>());
    Physics::IgnoreCollision(b->GetComponent<Collider>(), ga);
    size_t before = PhysicsWorld::Settings().ignoredPairs.size();
    Object::DestroyImmediate(a);
    EXPECT_EQ(PhysicsWorld::Settings().ignoredPairs.size(), before - 1);
    EXPECT_TRUE(Physics::GetIgnoreCollision(ga, b->GetComponent<Collider>()));
    Object::DestroyImmediate(g);
    EXPECT_EQ(PhysicsWorld::Settings().ignoredPairs.size(), before - 2);
}

TEST_F(PhysicsTest, ChildCollidersFormOneCompoundBody) {
    Ground();
    SceneObject* root = SceneObject::Create("Root");
    root->transform()->set_position({0, 3, 0});
    Rigidbody* rb = root->AddComponent<Rigidbody>();
    SceneObject* part = SceneObject::Create("Part", root->transform());
    part->transform()->set_localPosition({0, -1, 0});
    auto* pc = part->AddComponent<SphereCollider>();
    EXPECT_EQ(pc->attachedRigidbody(), rb);
    Steps(150);
    // The child sphere carries the root: the sphere rests on the ground.
    EXPECT_NEAR(part->transform()->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(root->transform()->position().y, 1.5f, 0.05f);
}

TEST_F(PhysicsTest, LayerMasksAndTriggersFilterRaycasts) {
    SceneObject* near = SceneObject::Create("Near");
    near->transform()->set_position({0, 0, 5});
    near->AddComponent<BoxCollider>();
    near->set_layer(LayerMask::NameToLayer("Ignore Raycast"));
    SceneObject* trig = SceneObject::Create("Trigger");
    trig->transform()->set_position({0, 0, 8});
    trig->AddComponent<BoxCollider>()->set_isTrigger(true);
    SceneObject* far = SceneObject::Create("Far");
    far->transform()->set_position({0, 0, 12});
    far->AddComponent<BoxCollider>();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit));
    EXPECT_EQ(hit.collider, trig->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit, 100, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, far->GetComponent<Collider>());
    EXPECT_EQ(hit.transform, far->transform());
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit, 100, Physics::AllLayers));
    EXPECT_EQ(hit.collider, near->GetComponent<Collider>());
    EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::forward, 11, LayerMask::GetMask({"Default"}),
                                  QueryTriggerInteraction::Ignore));
    auto all = Physics::RaycastAll(Vector3::zero, Vector3::forward, 100, Physics::AllLayers);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_LT(all[0].distance, all[1].distance);
    EXPECT_EQ(LayerMask::LayerToName(4), "Water");
    EXPECT_EQ(LayerMask::GetMask({"Default", "UI"}), 1 | 32);
}

// A body's colliders on two layers: a query finds the one its mask passes, and a
// body none of whose colliders passes gives nothing.
TEST_F(PhysicsTest, LayerMasksFilterTheCollidersOfABody) {
    SceneObject* tank = SceneObject::Create("Tank");
    tank->transform()->set_position({0, 0, 6});
    tank->AddComponent<Rigidbody>()->set_isKinematic(true);
    SceneObject* front = SceneObject::Create("Front", tank->transform());
    front->transform()->set_localPosition({0, 0, -1});
    front->AddComponent<BoxCollider>();
    front->set_layer(8);
    SceneObject* back = SceneObject::Create("Back", tank->transform());
    back->transform()->set_localPosition({0, 0, 1});
    back->AddComponent<BoxCollider>();
    Steps(1);
    const int effect = 1 << 8, fortress = 1 << 9, byDefault = LayerMask::GetMask({"Default"});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit, 100, effect));
    EXPECT_EQ(hit.collider, front->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 4.5f, 0.02f);
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, hit, 100, byDefault));
    EXPECT_EQ(hit.collider, back->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 6.5f, 0.02f);
    EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::forward, 100, fortress));
    EXPECT_TRUE(Physics::RaycastAll(Vector3::zero, Vector3::forward, 100, fortress).empty());
    EXPECT_FALSE(Physics::SphereCast(Vector3::zero, 0.3f, Vector3::forward, hit, 100, fortress));
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 6}, 3, fortress).empty());
    auto found = Physics::OverlapSphere({0, 0, 6}, 3, effect);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], front->GetComponent<Collider>());
}

TEST_F(PhysicsTest, SweepsAndOverlapsFindTheRightColliders) {
    SceneObject* a = SceneObject::Create("A");
    a->transform()->set_position({0, 0, 10});
    a->AddComponent<BoxCollider>();
    SceneObject* b = SceneObject::Create("B");
    b->transform()->set_position({1.2f, 0, 20});  // off the ray, inside a 1-radius sweep
    b->AddComponent<SphereCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Vector3(0, 0, 0), 0.5f, Vector3::forward, hit));
    EXPECT_EQ(hit.collider, a->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 9.0f, 0.02f);
    auto all = Physics::SphereCastAll(Vector3(1.2f, 0, 0), 0.5f, Vector3::forward, 100);
    ASSERT_EQ(all.size(), 1u);  // the sphere passes A (x 0.7..1.7 against -0.5..0.5)
    EXPECT_EQ(all[0].collider, b->GetComponent<Collider>());
    ASSERT_TRUE(Physics::BoxCast(Vector3(0, 0, 30), Vector3(1, 1, 1), Vector3::back, hit));
    EXPECT_EQ(hit.collider, b->GetComponent<Collider>());
    EXPECT_NEAR(hit.distance, 30 - 20 - 0.5f - 1, 0.05f);

    auto near = Physics::OverlapSphere({0, 0, 11}, 0.6f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0], a->GetComponent<Collider>());
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 15}, 1).empty());
    auto box = Physics::OverlapBox({0.6f, 0, 15}, {1, 1, 6});
    EXPECT_EQ(box.size(), 2u);
    Collider* buf[1];
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0.6f, 0, 15}, {1, 1, 6}, buf), 1);
    EXPECT_TRUE(Physics::CheckSphere({1.2f, 0, 20.6f}, 0.2f));
    EXPECT_FALSE(Physics::CheckSphere({1.2f, 0, 21.2f}, 0.1f));
    Vector3 cp = a->GetComponent<Collider>()->ClosestPoint({0, 5, 10});
    EXPECT_NEAR(cp.y, 0.5f, 1e-3f);
}

TEST_F(PhysicsTest, WheelRestsAtTheExpectedHeightAndReportsItsGroundHit) {
    SceneObject* g = Ground();
    SceneObject* car = SceneObject::Create("Car");
    car->transform()->set_position({0, 1, 0});
    Rigidbody* rb = car->AddComponent<Rigidbody>();
    rb->set_mass(400);
    rb->set_constraints(RigidbodyConstraints::FreezeRotation);
    float spring = 20000, travel = 0.4f, radius = 0.3f;
    std::vector<WheelCollider*> wheels;
    for (Vector3 p : {Vector3(-1, 0, 1), Vector3(1, 0, 1), Vector3(-1, 0, -1), Vector3(1, 0, -1)}) {
        SceneObject* w = SceneObject::Create("Wheel", car->transform());
        w->transform()->set_localPosition(p);
        auto* wc = w->AddComponent<WheelCollider>();
        wc->radius = radius;
        wc->suspensionDistance = travel;
        wc->suspensionSpring.spring = spring;
        wc->suspensionSpring.damper = 3000;
        wheels.push_back(wc);
    }
    Steps(250);
    float e = 0.5f * travel - 400 * 9.81f / (4 * spring);
    EXPECT_NEAR(car->transform()->position().y, radius + e, 0.01f);
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->isGrounded());
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    EXPECT_EQ(hit.collider, g->GetComponent<Collider>());
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
    EXPECT_NEAR(hit.force, 400 * 9.81f / 4, 15);
    Vector3 pos;
    Quaternion rot;
    wheels[0]->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, radius, 0.01f);
}

}  // namespace engine::test
