// Engine physics against raw Bullet in the same run: one step of 500 boxes
// resting on a ground plane, and 100,000 ray casts.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "Bench/Support/Ratios.h"
#include "Engine/Core/LogCapture.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"

namespace {

// Both scenes lay their boxes out as 20 rows of 25; kBoxes, kRays and kDt are shared so that each
// pair does the same amount of work.
constexpr int kBoxes = 500;
constexpr int kRays = 100000;
constexpr float kDt = 0.02f;

// Member order matters: the world is built from the addresses of the members before it, and is
// destroyed ahead of them. The bodies come last and so are freed first, which is why the
// destructor takes them out of the world beforehand.
struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Bullet takes half extents: 50, 0.5, 50 is the engine ground's full size of 100, 1, 100.
    btBoxShape groundShape{btVector3(50, 0.5f, 50)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    RawWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        ground.setCollisionShape(&groundShape);
        // The ground is 1 thick and centred at -0.5, so its top is at 0 and boxes centred at 0.5
        // start exactly on it.
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addCollisionObject(&ground);
        btVector3 inertia;
        boxShape.calculateLocalInertia(1, inertia);
        for (int i = 0; i < kBoxes; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape, inertia);
            auto b = std::make_unique<btRigidBody>(info);
            // Boxes 1 wide stand 2 apart and never start in contact with each other. Box 27 is in
            // column 2 of row 1, at x = -21, z = -18.
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                             btVector3((i % 25) * 2.0f - 25, 0.5f, (i / 25) * 2.0f - 20)));
            // Resting boxes would otherwise fall asleep, and later steps would measure an idle
            // world.
            b->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(b.get());
            bodies.push_back(std::move(b));
        }
    }
    ~RawWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
    }
};

void EngineScene() {
    engine::PlayerLoop::Reset();
    engine::SceneRegistry::Create("Bench");
    engine::SceneObject* g = engine::SceneObject::Create("Ground");
    g->transform()->set_position({0, -0.5f, 0});
    g->AddComponent<engine::BoxCollider>()->set_size({100, 1, 100});
    for (int i = 0; i < kBoxes; ++i) {
        engine::SceneObject* o = engine::SceneObject::Create("Box");
        o->transform()->set_position({(i % 25) * 2.0f - 25, 0.5f, (i / 25) * 2.0f - 20});
        o->AddComponent<engine::BoxCollider>();
        auto* rb = o->AddComponent<engine::Rigidbody>();
        // Bullet's construction info has no angular damping by default, so the engine's boxes get
        // none either.
        rb->set_angularDrag(0);
        rb->set_sleepThreshold(0);  // awake like the raw scene's boxes
    }
    // Done in set-up, so the positions written above are not left for a timed step to pick up.
    engine::Physics::SyncTransforms();
}

void BM_RawBulletStep(benchmark::State& state) {
    RawWorld w;
    // With zero substeps allowed, Bullet takes one step of exactly the time passed, so each
    // iteration is one step with no time carried over.
    for (auto _ : state) w.world.stepSimulation(kDt, 0, kDt);
}
// Repeated, and (see main) in random order with the engine's step, so that a
// slower minute of a shared machine falls on both sides of the ratio.
BENCHMARK(BM_RawBulletStep)->Unit(benchmark::kMicrosecond)->Repetitions(6);

void BM_EngineStep(benchmark::State& state) {
    EngineScene();
    for (auto _ : state) engine::Physics::Simulate(kDt);
}
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMicrosecond)->Repetitions(6);

// A grid of 50 by 40 start points, repeated 50 times over kRays. Ray 1234 starts at x = 9, z = 4,
// right above a box; rays at an even x or an odd z pass between the boxes and meet the ground.
btVector3 RayFrom(int i) { return btVector3((i % 50) - 25.0f, 5.0f, ((i / 50) % 40) - 20.0f); }

void BM_RawRayTest(benchmark::State& state) {
    RawWorld w;
    // Both ray benchmarks step once first, so the rays meet worlds in like condition.
    w.world.stepSimulation(kDt, 0, kDt);
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < kRays; ++i) {
            btVector3 from = RayFrom(i), to = from + btVector3(0, -10, 0);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            w.world.rayTest(from, to, cb);
            hits += cb.hasHit();
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_RawRayTest)->Unit(benchmark::kMillisecond);

void BM_EngineRaycast(benchmark::State& state) {
    EngineScene();
    engine::Physics::Simulate(kDt);
    for (auto _ : state) {
        int hits = 0;
        engine::RaycastHit hit;
        for (int i = 0; i < kRays; ++i) {
            btVector3 f = RayFrom(i);
            // Down for a length of 10, the same segment as the raw ray from y = 5 to y = -5.
            hits += engine::Physics::Raycast({f.x(), f.y(), f.z()}, engine::Vector3::down, hit, 10.0f);
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_EngineRaycast)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    engine::LogCapture quiet(true);
    // Repetitions of different benchmarks interleaved (a flag given on the
    // command line still wins: it comes later).
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    // Goes right after the program name, ahead of the user's flags. args keeps only a pointer into
    // the string, so interleave has to outlive the run.
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    return bench::RunWithRatios(count, args.data(),
                                {{"BM_EngineStep", "BM_RawBulletStep", "at most 1.2x"},
                                 {"BM_EngineRaycast", "BM_RawRayTest", "reported"}});
}
