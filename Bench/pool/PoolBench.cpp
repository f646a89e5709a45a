// Spawning from a pool and giving back, against copying the template and
// destroying the copy, for a template of 20 scene objects.
#include <benchmark/benchmark.h>

#include "Bench/Support/Ratios.h"
#include "Engine/Core/LogCapture.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Serialize/Instantiate.h"
#include "TessorCode/Pool/OUPoolRecycle.h"
#include "TessorCode/Pool/PoolMa.h"

using namespace engine;

namespace {

// A root with 19 descendants (a small effect: a few branches of parts), each
// carrying a behaviour, placed away from the origin.
SceneObject* MakeTemplate() {
    PlayerLoop::Reset();
    SceneRegistry::Create("Bench");
    SceneObject* root = SceneObject::Create("Fx");
    root->AddComponent<Tessor::OUPoolRecycle>();
    Transform* parent = root->transform();
    for (int i = 0; i < 19; ++i) {
        SceneObject* part =
            SceneObject::Create("Part" + std::to_string(i), i % 4 == 0 ? root->transform() : parent);
        part->transform()->set_localPosition({0.1f * i, 0.2f, 0.0f});
        part->AddComponent<Tessor::OUPoolRecycle>();
        parent = part->transform();
    }
    return root;
}

// Baseline: a new copy each time, destroyed at once.
void BM_InstantiateDestroy(benchmark::State& state) {
    SceneObject* templ = MakeTemplate();
    for (auto _ : state) {
        SceneObject* copy = Instantiate(templ);
        copy->transform()->set_position({1, 2, 3});
        benchmark::DoNotOptimize(copy);
        Object::DestroyImmediate(copy);
    }
    state.SetItemsProcessed(state.iterations());
    PlayerLoop::Reset();
}
BENCHMARK(BM_InstantiateDestroy);

// The pool's own work: spawn, place, give back (the object stays inactive).
void BM_PoolSpawnRecycle(benchmark::State& state) {
    SceneObject* templ = MakeTemplate();
    Tessor::PoolMa::PrepareObj("fx", templ);
    Tessor::PoolMa::PreCreate("fx", 1);
    for (auto _ : state) {
        SceneObject* go = Tessor::PoolMa::SpawnObj("fx", nullptr);
        go->transform()->set_position({1, 2, 3});
        benchmark::DoNotOptimize(go);
        Tessor::PoolMa::RecycleObj("fx", go);
    }
    state.SetItemsProcessed(state.iterations());
    Tessor::PoolMa::Clear();
    PlayerLoop::Reset();
}
BENCHMARK(BM_PoolSpawnRecycle);

// The same with the caller activating the spawned copy, as a game does: the
// 20 objects' enable and disable callbacks run on every cycle.
void BM_PoolSpawnActivateRecycle(benchmark::State& state) {
    SceneObject* templ = MakeTemplate();
    Tessor::PoolMa::PrepareObj("fx", templ);
    Tessor::PoolMa::PreCreate("fx", 1);
    for (auto _ : state) {
        SceneObject* go = Tessor::PoolMa::SpawnObj("fx", nullptr);
        go->transform()->set_position({1, 2, 3});
        go->SetActive(true);
        benchmark::DoNotOptimize(go);
        Tessor::PoolMa::RecycleObj("fx", go);
    }
    state.SetItemsProcessed(state.iterations());
    Tessor::PoolMa::Clear();
    PlayerLoop::Reset();
}
BENCHMARK(BM_PoolSpawnActivateRecycle);

}  // namespace

int main(int argc, char** argv) {
    LogCapture quiet(true);
    return bench::RunWithRatios(
        argc, argv,
        {{"BM_InstantiateDestroy", "BM_PoolSpawnRecycle", "spawn and give back"},
         {"BM_InstantiateDestroy", "BM_PoolSpawnActivateRecycle", "activation included: at least 20x"}});
}
