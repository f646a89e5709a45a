/*
 * Flies bullets, shells, a laser and turrets through small physics scenes and checks where they
 * strike, whom they tell and where they stop. The fixture builds box obstacles and ready-made
 * bullets, and two recording components keep what a hit delivers, so a test can step the scene
 * first and compare afterwards. Expected points come from the geometry: a box's near face lies
 * half its size in front of its centre. Objects that a hit may destroy are watched through a Ref
 * taken before stepping, since the plain pointer is no longer usable after that.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Physics/Primitive.h"
#include "Engine/Render/LineRenderer.h"
#include "TessorCode/Physics/RayParentDelivery.h"
#include "TessorCodeTool/Behaviours/Shooting/BulletItem.h"
#include "TessorCodeTool/Behaviours/Shooting/IAttackItem.h"
#include "TessorCodeTool/Behaviours/Shooting/OUBulletGravity.h"
#include "TessorCodeTool/Behaviours/Shooting/OUClampAngle.h"
#include "TessorCodeTool/Behaviours/Shooting/PackTransform.h"
#include "TessorCodeTool/Behaviours/Shooting/ReflectShoot.h"
#include "TessorCodeTool/Behaviours/Shooting/TurretClampAngle.h"
#include "TessorCodeTool/Behaviours/Units/OUSelfDestroy.h"
#include "Tests/Engine/Physics/PhysicsFixture.h"

namespace Tessor::test {

using engine::SceneObject;
using engine::Vector3;

namespace {
// Keeps every attack message in order, so a test sees both the damage text and how often it came.
struct Target : engine::Behaviour, IAttackItem {
    std::vector<std::string> hits;
    void OnAttackSelf(const std::string& args) override { hits.push_back(args); }
};
// Copies the arguments and the hit out of the delivery during the call, so the checks do not
// depend on what the delivery holds later.
struct RayTarget : engine::Behaviour, IRayCollision {
    std::vector<std::string> args;
    std::vector<engine::RaycastHit> hits;
    void OnRayCollision(RayParentDelivery* d) override {
        args.push_back(d->rayArgs);
        hits.push_back(d->hit3D);
    }
};
}  // namespace

// The helpers leave stepping to the test, which can finish the whole scene before anything moves.
class ShootingTest : public engine::test::PhysicsTest {
protected:
    SceneObject* Solid(const std::string& name, const Vector3& at, Vector3 size = Vector3::one,
                       engine::Transform* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name, parent);
        o->transform()->set_position(at);
        o->AddComponent<engine::BoxCollider>()->set_size(size);
        return o;
    }
    // A flying bullet with its damage, heading along +z.
    BulletItem* Shot(const Vector3& at, bool explode) {
        // At 0.45 a frame, the 20 frames the tests run cover 9 units, well past targets that stand
        // about 5 away.
        SceneObject* b = SceneObject::Create("Bullet");
        b->transform()->set_position(at);
        auto* ou = b->AddComponent<OUBullet>();
        ou->direction = {0, 0, 1};
        ou->speed = 27;  // 0.45 a frame
        ou->isMovement = true;
        auto* item = b->AddComponent<BulletItem>();
        item->isExplode = explode;
        item->attack = 2;
        return item;
    }
};

TEST_F(ShootingTest, BulletExpiresInTheFrameItsAgeReachesItsLifetimeWithoutARay) {
    SceneObject* b = SceneObject::Create("Bullet");
    auto* ou = b->AddComponent<OUBullet>();
    ou->direction = {0, 0, 1};
    ou->isRay = true;
    // A single step of 0.25 brings the age exactly to the lifetime. Both numbers are exact in
    // binary, so rounding cannot put the expiry off by a frame.
    ou->destroyTime = 0.25f;
    int rays = 0;
    ou->onRay = [&](const engine::RaycastHit&) { ++rays; };
    Solid("Wall", {0, 0, 1.5f});  // the ray would hit at once
    engine::Ref<SceneObject> ref(b);
    Step(1, 0.25f);
    EXPECT_TRUE(ref.IsNull());
    // Expiry comes before the ray in that frame: a bullet at the end of its life reports no hit.
    EXPECT_EQ(rays, 0);

    SceneObject* c = SceneObject::Create("Bullet2");
    auto* ou2 = c->AddComponent<OUBullet>();
    ou2->direction = {0, 0, 1};
    ou2->isRay = true;
    ou2->hitMask = engine::Physics::AllLayers;
    ou2->onRay = [&](const engine::RaycastHit& h) {
        ++rays;
        // The wall's centre is at 1.5 and it is 1 thick, so its near face is at 1.0.
        EXPECT_NEAR(h.point.z, 1.0f, 1e-3f);
    };
    Step();
    EXPECT_EQ(rays, 1);
    // A bullet that hits is switched off, not destroyed, so c can still be used here. The expired
    // one above was destroyed.
    EXPECT_FALSE(c->activeSelf());
}

TEST_F(ShootingTest, BlastHurtsEachPackOnceAndEachLooseColliderOnce) {
    SceneObject* tank = SceneObject::Create("Tank");
    tank->transform()->set_position({0, 0, 5});
    tank->AddComponent<PackTransform>();
    auto* tankHits = tank->AddComponent<Target>();
    // Three colliders belong to one pack. Damage counted per collider would reach the tank three
    // times.
    for (float x : {-1.0f, 0.0f, 1.0f}) Solid("Part", {x, 0, 5}, {0.5f, 0.5f, 0.5f}, tank->transform());
    // The crate stands above the line of flight, so the blast and not the bullet itself has to
    // reach it. It has no PackTransform and is hurt through its own collider.
    SceneObject* crate = Solid("Crate", {0, 2, 5});
    auto* crateHits = crate->AddComponent<Target>();
    BulletItem* shot = Shot({0, 0, 0}, true);
    engine::Ref<SceneObject> bullet(shot->gameObject());
    Step(20);
    // The text is the bullet's attack of 2, and the single entry shows that the three parts
    // counted as one.
    EXPECT_EQ(tankHits->hits, std::vector<std::string>{"2"});
    EXPECT_EQ(crateHits->hits, std::vector<std::string>{"2"});
    EXPECT_FALSE(tank->GetComponent<PackTransform>()->delivery.IsNull());
    EXPECT_TRUE(bullet.IsNull()) << "the bullet goes after its hit";
}

TEST_F(ShootingTest, SingleHitGoesThroughTheRayDeliveryAndSpawnsASelfDestroyingEffect) {
    SceneObject* ship = SceneObject::Create("Ship");
    // The receiver sits on the parent and the delivery on the hull that is struck, so the hit has
    // to travel up to arrive.
    auto* rec = ship->AddComponent<RayTarget>();
    SceneObject* hull = Solid("Hull", {0, 0, 5.2f}, {2, 2, 1}, ship->transform());
    hull->AddComponent<RayParentDelivery>();
    SceneObject* fx = SceneObject::Create("Spark");
    // The effect starts inactive and without an OUSelfDestroy, so the one found later comes from
    // the hit, which must also have made it active.
    fx->SetActive(false);
    BulletItem* shot = Shot({0, 0, 0}, false);
    shot->hitEffect = fx;
    Step(20);
    EXPECT_EQ(rec->args, std::vector<std::string>{"2"});
    // The receiver sees where the ray struck the hull's face.
    ASSERT_EQ(rec->hits.size(), 1u);
    EXPECT_EQ(rec->hits[0].collider, hull->GetComponent<engine::BoxCollider>());
    // The hull is centred at 5.2 and 1 deep, so its face is at 4.7. The normal points back toward
    // the shooter, along -z.
    EXPECT_NEAR(rec->hits[0].point.z, 4.7f, 1e-3f);
    EXPECT_NEAR(rec->hits[0].normal.z, -1.0f, 1e-3f);
    auto spawned = SceneObject::FindObjectsOfType<OUSelfDestroy>();
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_TRUE(spawned[0]->gameObject()->activeSelf());
    EXPECT_NEAR(spawned[0]->transform()->position().z, 4.7f, 1e-3f);
}

TEST_F(ShootingTest, LaserBouncesOffMirrorsAndRepeatsItsEndOnAMiss) {
    SceneObject* gun = SceneObject::Create("Laser");
    auto* line = gun->AddComponent<engine::LineRenderer>();
    auto* laser = gun->AddComponent<ReflectShoot>();
    laser->lineRenderer = line;
    laser->maxLen = 20;
    Step();
    ASSERT_EQ(line->positionCount(), 4);  // nothing hit: start and three equal ends
    EXPECT_EQ(line->positions[1], Vector3(0, 0, 20));
    EXPECT_EQ(line->positions[3], Vector3(0, 0, 20));

    // A quad mirror at 45 degrees sends the beam to -x, onto a wall.
    SceneObject* mirror = engine::CreatePrimitive(engine::PrimitiveType::Quad);
    // The tag marks what reflects. The wall below is left without it, and the beam ends there.
    mirror->set_tag("Mirror");
    mirror->transform()->set_position({0, 0, 5});
    mirror->transform()->set_rotation(engine::Quaternion::Euler(0, 45, 0));
    Solid("Wall", {-6, 0, 5}, {1, 4, 4});
    Step();
    // Three points: the start, the mirror at z = 5 and the wall, whose near face is at -6 + 0.5 =
    // -5.5. After a solid hit the end is not repeated as it is on a miss.
    ASSERT_EQ(line->positionCount(), 3);
    EXPECT_NEAR(line->positions[1].z, 5.0f, 1e-3f);
    EXPECT_NEAR(line->positions[2].x, -5.5f, 1e-3f);
    EXPECT_NEAR(line->positions[2].z, 5.0f, 1e-3f);

    // Four reflections allowed, the wall stops it all the same; none allowed: only the start.
    laser->reflectionCount = 4;
    Step();
    EXPECT_EQ(line->positionCount(), 3);
    laser->reflectionCount = 0;
    Step();
    EXPECT_EQ(line->positionCount(), 1);
}

TEST_F(ShootingTest, GravityBulletFollowsItsArcAndTellsItsListeners) {
    SceneObject* go = SceneObject::Create("Shell");
    auto* g = go->AddComponent<OUBulletGravity>();
    g->initialPosition = {0, 10, 0};
    g->initialVelocity = {0, 0, 20};
    g->gravity = 10;
    g->time = 1.0;
    // The position follows from time alone: after 1 s the height is 10 - 10 * 1 / 2 = 5 and the
    // distance is 20.
    EXPECT_EQ(g->GetPosition(), Vector3(0, 5, 20));
    // The time set by hand has to go back to 0, or the flight would start a second along its arc.
    g->time = 0;
    int hits = 0;
    int id = g->AddOnHit([&](const engine::RaycastHit&) { ++hits; });
    // The shell reaches the near face at z = 29.5 after 1.475 s, at a height of about -0.9. The
    // wall spans -5 to 15, so the arc meets it.
    Solid("Wall", {0, 5, 30}, {20, 20, 1});
    StepSeconds(2.0f);
    EXPECT_GT(hits, 0) << "the bullet meets the wall and goes on";
    g->RemoveOnHit(id);
    int before = hits;
    Steps(5);
    EXPECT_EQ(hits, before);
}

// Shells fired at a tank-sized box on flat and steep arcs, at 30 frames a
// second over 50 physics steps a second: each must report the box.
TEST_F(ShootingTest, GravityShellsAimedAtATankAllReportTheirHit) {
    const float g = 9.81f, distance = 60.0f;
    SceneObject* tank = Solid("Tank", {0, 1.25f, distance}, {3, 2.5f, 6});
    struct Shell {
        OUBulletGravity* bullet;
        bool hit = false;
    };
    // The vector has its full size from the start and never grows, so the listeners can refer to
    // it and find their own shell by index.
    std::vector<Shell> shells(40);
    for (int i = 0; i < 40; ++i) {
        // Integer division gives shells 2k and 2k + 1 the same speed, from 26 up to 54.5. The
        // slowest must stay above sqrt(g * distance), about 24.3, or asin below would get a value
        // over 1 and return NaN.
        const float speed = 26.0f + 1.5f * static_cast<float>(i / 2);
        // The flat arc for even shells, the steep one for odd: both land on the box's middle.
        const float flat = 0.5f * std::asin(g * distance / (speed * speed));
        // Two launch angles that add up to 90 degrees have the same range. At speed 26 they are
        // about 30 and 60 degrees. The formula holds for equal heights, which is why the shells
        // start at 1.25, the height of the box's middle.
        const float angle = i % 2 == 0 ? flat : 1.5707964f - flat;
        SceneObject* go = SceneObject::Create("Shell");
        auto* b = go->AddComponent<OUBulletGravity>();
        b->gravity = g;
        b->initialPosition = {0, 1.25f, 0};
        b->initialVelocity = Vector3(0, std::sin(angle), std::cos(angle)) * speed;
        go->transform()->set_position(b->initialPosition);
        shells[i].bullet = b;
        b->AddOnHit([&shells, i, tank](const engine::RaycastHit& h) {
            if (h.collider && h.collider->gameObject() == tank) shells[i].hit = true;
        });
    }
    // The steep shell at 54.5 flies longest, about 11.1 s, so 12 s lets every shell land.
    StepSeconds(12.0f, 1.0f / 30.0f);
    int missed = 0;
    for (int i = 0; i < 40; ++i)
        if (!shells[i].hit) ++missed;
    EXPECT_EQ(missed, 0);
}

// Dropped from 60 m with no speed: the first-step ray has no length at all.
TEST_F(ShootingTest, AShellDroppedSixtyMetresReportsTheGroundWhereItLands) {
    SceneObject* ground = Ground(0.0f);
    SceneObject* go = SceneObject::Create("Shell");
    auto* b = go->AddComponent<OUBulletGravity>();
    b->gravity = 9.81f;
    b->initialPosition = {2, 60, 3};
    go->transform()->set_position(b->initialPosition);
    std::vector<engine::RaycastHit> hits;
    b->AddOnHit([&hits](const engine::RaycastHit& h) { hits.push_back(h); });
    StepSeconds(4.0f);  // lands after 3.5 s
    ASSERT_FALSE(hits.empty());
    // The first hit is the one that counts, because a shell goes on after a hit and may report
    // more.
    EXPECT_EQ(hits.front().collider->gameObject(), ground);
    EXPECT_NEAR(hits.front().point.y, 0.0f, 1e-3f);  // the ground's top, within Bullet's ray rounding
    EXPECT_NEAR(hits.front().point.x, 2.0f, 1e-4f);
    EXPECT_NEAR(hits.front().point.z, 3.0f, 1e-4f);
}

TEST_F(ShootingTest, SweepTurnsEveryStepWhenItsLimitsMeet) {
    auto* u = SceneObject::Create("Radar")->AddComponent<OUClampAngle>();
    u->isState = true;  // anglerMin left at 30: curMin == curMax == 30
    EXPECT_EQ(u->curMin, u->curMax);
    Steps(3);
    int turns = 0;
    for (const auto& l : log->lines())
        if (l.text.rfind("min angle ", 0) == 0) ++turns;
    EXPECT_EQ(turns, 3);
    // Turning at every step does not hold the sweep back: three steps of 0.02 s at 20 a second
    // still add up to 1.2.
    EXPECT_NEAR(u->incrementAngler, 3 * 20 * 0.02f, 1e-4f);
}

TEST_F(ShootingTest, TurretHeadStaysWithinItsLimits) {
    SceneObject* base = SceneObject::Create("Base");
    SceneObject* headGo = SceneObject::Create("Head", base->transform());
    SceneObject* aim = SceneObject::Create("Aim");
    // Seen from the turret this is about 89 degrees to the right and 39 degrees up, so both axes
    // have to run into their limits.
    aim->transform()->set_position({50, 40, 1});  // far right and high
    auto* t = base->AddComponent<TurretClampAngle>();
    t->goal = base->transform();
    t->head = headGo->transform();
    t->target = aim->transform();
    t->speed = 90;
    // At 90 degrees a second, 3 s is far more than the turn needs, so the head has come to rest
    // when it is measured.
    StepSeconds(3.0f);
    // Yaw and pitch each end at their limit of 30 degrees.
    EXPECT_NEAR(engine::Quaternion::Angle(t->yRot, engine::Quaternion::identity), 30.0f, 0.5f);
    EXPECT_NEAR(engine::Quaternion::Angle(t->xRot, engine::Quaternion::identity), 30.0f, 0.5f);
    const engine::Quaternion q = headGo->transform()->localRotation();
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.w));
    // The angles above carry no sign, so this checks the side. At 30 degrees of yaw and pitch, x
    // is sin 30 * cos 30, about 0.43.
    EXPECT_GT((headGo->transform()->forward()).x, 0.3f) << "turned toward the target on the right";
}

// The pitch limits by their names: upAngle above the frame, bottomAngle below.
TEST_F(ShootingTest, TurretPitchStopsAtUpAngleAboveAndBottomAngleBelow) {
    struct Case {
        float targetElevation;  // degrees above the turret's frame
        float wantElevation;
    } cases[] = {{30, 30}, {75, 60}, {-5, -5}, {-45, -10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetElevation);
        SceneObject* base = SceneObject::Create("Base");
        SceneObject* headGo = SceneObject::Create("Head", base->transform());
        SceneObject* aim = SceneObject::Create("Aim");
        const float rad = c.targetElevation * 3.14159265f / 180.0f;
        // The target stays at x = 0, so no yaw is needed and the elevation of the head comes from
        // its pitch alone.
        aim->transform()->set_position(Vector3(0, std::sin(rad), std::cos(rad)) * 50.0f);
        auto* t = base->AddComponent<TurretClampAngle>();
        t->goal = base->transform();
        t->head = headGo->transform();
        t->target = aim->transform();
        t->upAngle = 60;
        t->bottomAngle = -10;
        t->speed = 90;
        StepSeconds(3.0f);
        const Vector3 f = headGo->transform()->forward();
        EXPECT_NEAR(std::asin(f.y) * 180.0f / 3.14159265f, c.wantElevation, 0.5f);
        // asin gives the same elevation for a head tipped over backwards, 150 degrees reading as
        // 30, so the head must also face forward.
        EXPECT_GT(f.z, 0.0f);
        // Destroying the base takes the head with it, so the next case starts without this turret
        // and its target.
        engine::Object::DestroyImmediate(base);
        engine::Object::DestroyImmediate(aim);
    }
}

}  // namespace Tessor::test
