// Track pieces and pick-ups acting on tanks.
#include <gtest/gtest.h>

#include "Engine/Animation/Animator.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Physics/Collision.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Game/Conveyor.h"
#include "Game/ElasticPlane.h"
#include "Game/ElasticSphere.h"
#include "Game/ItemBox.h"
#include "Game/ItemData.h"
#include "Game/Mine.h"
#include "Game/PlatformAttach.h"
#include "Game/SeparateAttach.h"
#include "Game/SpeedItem.h"
#include "Game/TankAI.h"
#include "Game/TankWheel.h"
#include "Game/Tornado.h"
#include "Game/WaterItem.h"
#include "Tests/Game/GameTest.h"

using namespace engine;

namespace game::test {
namespace {

class TrackPiecesTest : public GameTest {
protected:
    // A trigger volume of `size` at `position` carrying piece T.
    template <typename T>
    T* MakePiece(const Vector3& position, const Vector3& size) {
        SceneObject* obj = SceneObject::Create("Piece");
        obj->transform()->set_position(position);
        auto* box = obj->AddComponent<BoxCollider>();
        box->set_size(size);
        box->set_isTrigger(true);
        return obj->AddComponent<T>();
    }
    static Collider* RootCollider(BaseTank* t) { return t->GetComponent<Collider>(); }
    static Collider* TurretCollider(BaseTank* t) { return t->tankUp->gameObject()->GetComponent<Collider>(); }
};

struct ConveyorCase {
    float vz;
    float stepDz;  // change of z per physics step of 0.02 s
};

class ConveyorTest : public TrackPiecesTest, public ::testing::WithParamInterface<ConveyorCase> {};

TEST_P(ConveyorTest, DragsAlongMinusZUntilTheTankOutrunsIt) {
    auto* conveyor = MakePiece<Conveyor>(Vector3::zero, {20.0f, 20.0f, 20.0f});
    auto* tank = MakeTank<TankAI>("Tank");
    Step(3, 0.02f);
    EXPECT_TRUE(tank->isConveyor);
    tank->rigidBody->set_velocity({0.0f, 0.0f, GetParam().vz});
    Step(1, 0.02f);
    float z0 = tank->transform()->position().z;
    Step(1, 0.02f);
    EXPECT_NEAR(tank->transform()->position().z - z0, GetParam().stepDz, 1e-4f);
    EXPECT_TRUE(log->Contains("添加力度(0.00, 0.00, -10.00)"));
    (void)conveyor;
}

INSTANTIATE_TEST_SUITE_P(Speeds, ConveyorTest,
                         ::testing::Values(ConveyorCase{0.6f, 0.6f * 0.02f},
                                           ConveyorCase{0.5f, 0.5f * 0.02f - 10.0f * 0.02f},
                                           ConveyorCase{-1.0f, -1.0f * 0.02f - 10.0f * 0.02f}));

TEST_F(TrackPiecesTest, ConveyorFlagClearsWhenTheTankLeaves) {
    MakePiece<Conveyor>(Vector3::zero, {4.0f, 4.0f, 4.0f});
    auto* tank = MakeTank<TankAI>("Tank");
    Step(3, 0.02f);
    ASSERT_TRUE(tank->isConveyor);
    tank->transform()->set_position({50.0f, 0.0f, 0.0f});
    Step(3, 0.02f);
    EXPECT_FALSE(tank->isConveyor);
}

TEST_F(TrackPiecesTest, ElasticPlaneSendsATankBackFasterOnEntry) {
    MakePiece<ElasticPlane>({0.0f, 0.0f, 2.0f}, {10.0f, 10.0f, 0.2f});
    auto* tank = MakeTank<TankAI>("Tank");
    tank->rigidBody->set_velocity({0.0f, 0.0f, 5.0f});
    StepSeconds(1.0f, 0.02f);
    Vector3 v = tank->rigidBody->velocity();
    EXPECT_NEAR(v.z, -7.0f, 1e-4f);
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
}

TEST_F(TrackPiecesTest, ElasticPlaneContactFindsTheTankOnTheOtherParty) {
    auto* plane = SceneObject::Create("Plane")->AddComponent<ElasticPlane>();
    auto* tank = MakeTank<TankAI>("Tank");
    tank->rigidBody->set_velocity({1.0f, 0.0f, 5.0f});
    Collision hitTurret;
    hitTurret.gameObject = tank->tankUp->gameObject();
    plane->OnCollisionEnter(hitTurret);
    EXPECT_NEAR(tank->rigidBody->velocity().z, 5.0f, 1e-5f);
    Collision hit;
    hit.gameObject = tank->gameObject();
    plane->OnCollisionEnter(hit);
    EXPECT_NEAR(tank->rigidBody->velocity().x, -1.4f, 1e-5f);
    EXPECT_NEAR(tank->rigidBody->velocity().z, -7.0f, 1e-5f);
}

class SphereTest : public TrackPiecesTest {
protected:
    ElasticSphere* MakeSphere(bool withChild) {
        SceneObject* obj = SceneObject::Create("Sphere");
        obj->transform()->set_position({0.0f, 0.0f, 5.0f});
        auto* anim = obj->AddComponent<Animator>();
        AnimatorState idle;
        idle.name = "idle";
        AnimatorState bounce;
        bounce.name = "tanqiu_01";
        anim->states = {idle, bounce};
        if (withChild) {
            SceneObject* child = SceneObject::Create("Target", obj->transform());
            child->transform()->set_position({3.0f, 0.0f, 4.0f});
        }
        return obj->AddComponent<ElasticSphere>();
    }
};

TEST_F(SphereTest, WithoutTargetItBouncesLikeThePlane) {
    ElasticSphere* sphere = MakeSphere(false);
    auto* tank = MakeTank<TankAI>("Tank");
    Step(1);
    tank->rigidBody->set_velocity({0.0f, 0.0f, 5.0f});
    sphere->OnTriggerEnter(RootCollider(tank));
    EXPECT_NEAR(tank->rigidBody->velocity().z, -7.0f, 1e-5f);
    EXPECT_EQ(sphere->GetComponent<Animator>()->currentState()->name, "tanqiu_01");
}

TEST_F(SphereTest, WithAChildItShootsTheTankTowardItAtFifteen) {
    ElasticSphere* sphere = MakeSphere(true);
    auto* tank = MakeTank<TankAI>("Tank");
    Step(1);
    ASSERT_TRUE(sphere->target);
    tank->rigidBody->set_velocity({0.0f, 0.0f, 5.0f});
    Collision hit;
    hit.gameObject = tank->gameObject();
    sphere->OnCollisionEnter(hit);
    Vector3 v = tank->rigidBody->velocity();
    EXPECT_NEAR(v.x, 0.6f * 15.0f, 1e-4f);
    EXPECT_NEAR(v.z, 0.8f * 15.0f, 1e-4f);
}

TEST_F(SphereTest, WithoutAnAnimatorItBouncesAndLogsOnce) {
    auto* sphere = SceneObject::Create("Sphere")->AddComponent<ElasticSphere>();
    auto* tank = MakeTank<TankAI>("Tank");
    Step(1);
    tank->rigidBody->set_velocity({0.0f, 0.0f, 1.0f});
    sphere->Crash(tank);
    sphere->Crash(tank);
    EXPECT_NEAR(tank->rigidBody->velocity().z, 1.96f, 1e-4f);
    EXPECT_EQ(log->Count(LogType::Error), 1);
}

class KillerTest : public TrackPiecesTest {
protected:
    // A rival whose turret sits 3 units up, so a small volume there touches the turret only.
    TankAI* MakeTallTank() {
        auto* tank = MakeTank<TankAI>("Tank");
        tank->tankUp->set_localPosition({0.0f, 3.0f, 0.0f});
        return tank;
    }
};

TEST_F(KillerTest, MineTouchedByTheTurretKillsTheTank) {
    MakePiece<Mine>({0.0f, 3.0f, 0.0f}, {0.5f, 0.5f, 0.5f});
    TankAI* tank = MakeTallTank();
    Step(3, 0.02f);
    EXPECT_TRUE(tank->isDead);
    EXPECT_TRUE(log->Contains("游戏结束"));
}

TEST_F(KillerTest, WaterTouchedOnlyByTheTurretDoesNothing) {
    MakePiece<WaterItem>({0.0f, 3.0f, 0.0f}, {0.5f, 0.5f, 0.5f});
    TankAI* tank = MakeTallTank();
    Step(3, 0.02f);
    EXPECT_FALSE(tank->isDead);
    EXPECT_FALSE(log->Contains("游戏结束"));
}

TEST_F(KillerTest, WaterEnteredByTheRootColliderKills) {
    MakePiece<WaterItem>(Vector3::zero, {0.5f, 0.5f, 0.5f});
    TankAI* tank = MakeTallTank();
    Step(3, 0.02f);
    EXPECT_TRUE(tank->isDead);
}

TEST_F(KillerTest, SecondMineOnADeadTankLogsNothing) {
    auto* mine = SceneObject::Create("Mine")->AddComponent<Mine>();
    TankAI* tank = MakeTallTank();
    tank->Death();
    mine->OnTriggerEnter(TurretCollider(tank));
    Collision hit;
    hit.collider = RootCollider(tank);
    hit.gameObject = tank->gameObject();
    mine->OnCollisionEnter(hit);
    EXPECT_FALSE(log->Contains("游戏结束"));
}

TEST_F(TrackPiecesTest, TornadoReflectsItsHeadingAndFlingsTheTank) {
    SceneObject* obj = SceneObject::Create("Tornado");
    auto* tornado = obj->AddComponent<Tornado>();
    auto* rival = MakeTank<TankAI>("Rival");
    auto* renderer = rival->gameObject()->AddComponent<MeshRenderer>();
    renderer->material()->SetColor("_EmissionColor", Color(0.5f, 0.5f, 0.5f, 1.0f));
    Collision hit;
    hit.gameObject = rival->gameObject();
    ContactPoint contact;
    contact.normal = Vector3(-1.0f, 0.0f, -1.0f).normalized();
    hit.contacts.push_back(contact);
    tornado->OnCollisionEnter(hit);
    Vector3 v = rival->rigidBody->velocity();
    EXPECT_NEAR(v.x, -15.0f, 1e-3f);
    EXPECT_NEAR(v.z, 0.0f, 1e-3f);
    EXPECT_NEAR(obj->transform()->forward().x, -1.0f, 1e-4f);
    EXPECT_TRUE(log->Contains("反弹"));
    // A rival does not flash.
    Step(5, 0.02f);
    EXPECT_EQ(renderer->material()->GetColor("_EmissionColor").r, 0.5f);
}

TEST_F(TrackPiecesTest, TornadoMakesThePlayerFlash) {
    auto* tornado = SceneObject::Create("Tornado")->AddComponent<Tornado>();
    auto* player = MakeTank<TankWheel>("Player");
    Collision hit;
    hit.gameObject = player->gameObject();
    hit.contacts.push_back(ContactPoint{});
    hit.contacts.back().normal = {0.0f, 0.0f, -1.0f};
    tornado->OnCollisionEnter(hit);
    Step(3, 0.02f);
    EXPECT_GT(player->shansuo, 0.0f);
    EXPECT_NEAR(player->rigidBody->velocity().z, -15.0f, 1e-3f);
}

TEST_F(TrackPiecesTest, SpeedStripAcceleratesWhateverTheMass) {
    SceneObject* obj = SceneObject::Create("Strip");
    obj->transform()->set_eulerAngles({0.0f, 90.0f, 0.0f});
    auto* strip = obj->AddComponent<SpeedItem>();
    auto* tank = MakeTank<TankAI>("Tank");
    tank->rigidBody->set_mass(5.0f);
    strip->OnTriggerEnter(TurretCollider(tank));
    Step(1, 0.02f);
    EXPECT_NEAR(tank->rigidBody->velocity().x, 0.0f, 1e-5f);
    strip->OnTriggerEnter(RootCollider(tank));
    Step(1, 0.02f);
    EXPECT_NEAR(tank->rigidBody->velocity().x, 30.0f * 0.02f, 1e-4f);
    EXPECT_TRUE(log->Contains("施加力度-加速带"));
}

TEST_F(TrackPiecesTest, PlatformCarriesRidersUntilReleased) {
    auto* platform = MakePiece<PlatformAttach>({0.0f, 10.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    auto* release = SceneObject::Create("Release")->AddComponent<SeparateAttach>();
    release->attach = platform;
    auto* tank = MakeTank<TankAI>("Tank", {20.0f, 0.0f, 0.0f});

    platform->OnTriggerEnter(TurretCollider(tank));
    ASSERT_EQ(platform->wheel.size(), 1u);
    EXPECT_EQ(tank->transform()->parent(), platform->transform());
    EXPECT_NEAR(tank->transform()->position().x, 20.0f, 1e-4f);
    Step(2, 0.02f);
    EXPECT_EQ(tank->transform()->parent(), platform->transform());

    release->OnTriggerEnter(RootCollider(tank));
    EXPECT_TRUE(platform->wheel.empty());
    EXPECT_EQ(tank->transform()->parent(), nullptr);

    platform->OnTriggerEnter(RootCollider(tank));
    platform->OnTriggerExit(RootCollider(tank));
    EXPECT_TRUE(platform->wheel.empty());
    EXPECT_EQ(tank->transform()->parent(), nullptr);
}

TEST_F(TrackPiecesTest, PlatformEmptiesTheSlotOfARiderInsideItsBox) {
    // A solid platform and kinematic riders: only the overlap query acts here.
    auto* platform = MakePiece<PlatformAttach>({0.0f, 10.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    platform->GetComponent<BoxCollider>()->set_isTrigger(false);
    auto* far = MakeTank<TankAI>("Far", {20.0f, 0.0f, 0.0f});
    auto* near = MakeTank<TankAI>("Near", {20.0f, 0.0f, 5.0f});
    far->rigidBody->set_isKinematic(true);
    near->rigidBody->set_isKinematic(true);
    platform->OnTriggerEnter(RootCollider(far));
    platform->OnTriggerEnter(RootCollider(near));
    near->transform()->set_position({0.0f, 10.0f, 0.0f});
    Step(2, 0.02f);
    ASSERT_EQ(platform->wheel.size(), 2u);
    EXPECT_EQ(platform->wheel[0].TryGet(), far);
    EXPECT_TRUE(platform->wheel[1].IsNull());
    EXPECT_EQ(near->transform()->parent(), nullptr);
    EXPECT_EQ(far->transform()->parent(), platform->transform());
}

TEST_F(TrackPiecesTest, SeparateAttachWithoutPlatformLogsOnce) {
    auto* release = SceneObject::Create("Release")->AddComponent<SeparateAttach>();
    auto* tank = MakeTank<TankAI>("Tank");
    release->OnTriggerEnter(RootCollider(tank));
    release->OnTriggerEnter(RootCollider(tank));
    EXPECT_EQ(log->Count(LogType::Error), 1);
}

struct ItemCase {
    int id;
    float scaleAfterOneSecond;
};

class ItemBoxTest : public TrackPiecesTest, public ::testing::WithParamInterface<ItemCase> {};

// The test table: row 0 has id 0 (grow), row 1 has id 1.
TEST_P(ItemBoxTest, GrowthItemScalesTheTankOverOneSecond) {
    auto* box = SceneObject::Create("Box")->AddComponent<ItemBox>();
    box->id = GetParam().id;
    auto* tank = MakeTank<TankAI>("Tank");
    box->OnTriggerEnter(RootCollider(tank));
    EXPECT_EQ(box->curTank.TryGet(), tank);
    StepSeconds(0.5f, 0.02f);
    float half = tank->transform()->localScale().x;
    StepSeconds(0.55f, 0.02f);
    EXPECT_NEAR(tank->transform()->localScale().x, GetParam().scaleAfterOneSecond, 1e-4f);
    if (GetParam().scaleAfterOneSecond > 1.0f) {
        EXPECT_GT(half, 1.0f);
        EXPECT_LT(half, 1.3f);
        box->OnTriggerEnter(RootCollider(tank));
        StepSeconds(1.1f, 0.02f);
        EXPECT_NEAR(tank->transform()->localScale().y, 1.3f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ItemBoxTest, ::testing::Values(ItemCase{0, 1.3f}, ItemCase{1, 1.0f}));

TEST_F(TrackPiecesTest, ItemBoxOutsideTheTableLogsAndAppliesNothing) {
    auto* box = SceneObject::Create("Box")->AddComponent<ItemBox>();
    box->id = 7;
    auto* tank = MakeTank<TankAI>("Tank");
    box->OnTriggerEnter(RootCollider(tank));
    StepSeconds(1.1f, 0.02f);
    EXPECT_EQ(tank->transform()->localScale(), Vector3::one);
    EXPECT_TRUE(log->Contains("ItemBox: item 7 is outside the item table (2 rows)", LogType::Error));
}

TEST_F(TrackPiecesTest, RandomItemBoxPicksARowOfTheTable) {
    auto* box = SceneObject::Create("Box")->AddComponent<ItemBox>();
    box->isRandom = true;
    box->id = 99;
    auto* tank = MakeTank<TankAI>("Tank");
    for (int i = 0; i < 10; ++i) box->OnTriggerEnter(RootCollider(tank));
    EXPECT_EQ(log->Count(LogType::Error), 0);
}

TEST_F(TrackPiecesTest, ItemTableIsOneKeptCopyReloadedAfterDestruction) {
    ItemData* first = ItemData::I();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->row.size(), 2u);
    EXPECT_EQ(first->row[1].name, "shield");
    EXPECT_FLOAT_EQ(first->Get(1)->cd, 2.0f);
    EXPECT_EQ(first->Get(2), nullptr);
    EXPECT_EQ(ItemData::I(), first);
    Object::DestroyImmediate(first);
    ItemData* second = ItemData::I();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->row.size(), 2u);
}

TEST_F(TrackPiecesTest, MissingItemTableLogsAnError) {
    Application::SetDataPath(std::string(TANK_SOURCE_DIR) + "/Tests/Game/no-such-folder");
    Resources::UnloadAll();
    EXPECT_EQ(ItemData::I(), nullptr);
    EXPECT_TRUE(log->Contains("\"ItemData\" was not found", LogType::Error));
}

}  // namespace
}  // namespace game::test
