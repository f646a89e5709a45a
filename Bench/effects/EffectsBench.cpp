// Entity lookups by two component types against a plain loop over the same
// components, and playing an effect from a warm pool against copying its
// template (a particle system, a sprite and an animator) for every play.
#include <benchmark/benchmark.h>

#include "Bench/Support/Ratios.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/LogCapture.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Scene.h"
#include "TessorCode/ECS/UWorld.h"
#include "TessorCode/Effect/EffectMa.h"
#include "TessorCode/Pool/PoolMa.h"
#include "TessorCode/Resources/ResourcesMa.h"

using namespace Tessor::ECS;

namespace {

// Runs two separate comparisons: finding the one entity that holds two given component types, and
// showing an effect by copy or from a pool. The lookups each fill their own UWorld before timing
// and search it over and over without changing it. The effect benchmarks start from Prepare, which
// gives them a new scene and sets how resources are loaded, and they rely on main having set the
// data path. Both give the effect back within the round, so the number alive stays constant.
struct ComA : UBaseComponent {};
struct ComB : UBaseComponent {};
struct ComC : UBaseComponent {};

// 10,000 entities with two components each; only the last holds both A and B.
void Fill(UWorld& w) {
    // The match comes last, so a search in list order has to pass 9,999 entities that hold A but
    // not B. That last entity gets its components in the order C, B, A.
    for (int i = 0; i < 10000; ++i) {
        auto e = w.CreateEntity(-1);
        e->AddComponent<ComC>();
        if (i == 9999) {
            e->AddComponent<ComB>();
        } else {
            e->AddComponent<ComA>();
        }
        if (i == 9999) e->AddComponent<ComA>();
    }
}

void BM_PlainLoopTwoComponents(benchmark::State& state) {
    UWorld w;
    Fill(w);
    for (auto _ : state) {
        UEntity* found = nullptr;
        for (const auto& e : w.entityList) {
            bool a = false, b = false;
            for (const auto& c : e->components) {
                // A type already found is not tested again. An entity holding C and A costs three
                // casts: two failed ones for C and one that succeeds for A.
                if (!a && dynamic_cast<ComA*>(c.get())) {
                    a = true;
                } else if (!b && dynamic_cast<ComB*>(c.get())) {
                    b = true;
                }
            }
            if (a && b) {
                found = e.get();
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainLoopTwoComponents);

void BM_GetEntityWithComAB(benchmark::State& state) {
    UWorld w;
    Fill(w);
    for (auto _ : state) {
        auto found = w.GetEntityWithCom<ComA, ComB>();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetEntityWithComAB);

const char* kEffect = "Prefabs/FX/ShowcaseBurst";

void Prepare() {
    engine::PlayerLoop::Reset();
    engine::SceneRegistry::Create("Bench");
    Tessor::ResourcesMa::loadType = Tessor::PD::ELoadType::Resource;
}

void BM_PlayEffectInstantiate(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        engine::SceneObject* fx = Tessor::EffectMa::PlayEffect(kEffect, engine::Vector3(1, 2, 3));
        benchmark::DoNotOptimize(fx);
        // The copy is destroyed within the round, so its destruction is part of the measured time.
        engine::Object::DestroyImmediate(fx);
    }
    state.SetItemsProcessed(state.iterations());
    engine::PlayerLoop::Reset();
}
BENCHMARK(BM_PlayEffectInstantiate);

void BM_SpawnEffectWarmPool(benchmark::State& state) {
    Prepare();
    // One pooled instance is enough, because the loop recycles it before spawning again.
    Tessor::EffectMa::PreCreate(kEffect, 1);
    for (auto _ : state) {
        engine::SceneObject* fx = Tessor::EffectMa::SpawnEffect(kEffect, engine::Vector3(1, 2, 3));
        benchmark::DoNotOptimize(fx);
        Tessor::EffectMa::RecycleEffect(fx);
    }
    state.SetItemsProcessed(state.iterations());
    // The pool is emptied before the reset, while the scene that its objects were made in is still
    // there.
    Tessor::PoolMa::Clear();
    engine::PlayerLoop::Reset();
}
BENCHMARK(BM_SpawnEffectWarmPool);

}  // namespace

int main(int argc, char** argv) {
    engine::LogCapture quiet(true);
    // The macro has to be a string literal, since it is joined to the suffix at compile time.
    engine::Application::SetDataPath(TANK_SOURCE_DIR "/Assets");
    // In the effect pair the slower way is the measured one, so its target is a minimum: 10x means
    // the warm pool costs a tenth of a copy.
    return bench::RunWithRatios(argc, argv,
                                {{"BM_GetEntityWithComAB", "BM_PlainLoopTwoComponents", "at most 2x"},
                                 {"BM_PlayEffectInstantiate", "BM_SpawnEffectWarmPool", "at least 10x"}});
}
