// Frame dispatch and handle resolution against their plain C++ baselines.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Bench/Support/Ratios.h"
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/LogCapture.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"

using namespace engine;

namespace {

// Times whole frames over many behaviours, and reads through Ref handles, and sets them beside
// cheaper baselines. The frame benchmarks build their scene with SetUpScene, which steps once
// before timing, and those with tickers divide the cost by this count to give a time per ticking
// behaviour. The handle pair reads 1,000 floats per round instead. Benchmarks that build a scene
// reset the player loop when done, so the next one starts without their objects.
constexpr int kCount = 10000;

// Its Update is a single addition, so the measured time is mostly the cost of reaching it.
class Ticker : public Behaviour {
public:
    float value = 0;
    void Update() override { value += 1.0f; }
};

class Idle : public Behaviour {};

// Holds the same float as Ticker without the engine base class, for the raw pointer baseline.
struct PlainTicker {
    float value = 0;
};

void SetUpScene(int tickers, int idle) {
    PlayerLoop::Reset();
    SceneRegistry::Create("Bench");
    auto* root = SceneObject::Create("Root");
    for (int i = 0; i < tickers; ++i) root->AddComponent<Ticker>();
    for (int i = 0; i < idle; ++i) root->AddComponent<Idle>();
    PlayerLoop::Step(0.0f);  // Start, and drop idle behaviours from the lists
}

// Baseline: a plain loop of virtual calls over the same behaviour objects.
void BM_PlainVirtualLoop(benchmark::State& state) {
    SetUpScene(kCount, 0);
    std::vector<Behaviour*> objs;
    // Stored as base pointers, so the calls below go through virtual dispatch rather than to a
    // known Ticker.
    for (Ticker* t : SceneObject::FindObjectsOfType<Ticker>()) objs.push_back(t);
    for (auto _ : state) {
        for (Behaviour* o : objs) o->Update();
        // Makes the compiler treat the updated values as observed, so it must write them out on
        // every round instead of merging rounds.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    PlayerLoop::Reset();
}
BENCHMARK(BM_PlainVirtualLoop);

// The fixed cost of a frame with no behaviours (every engine area's hooks).
void BM_EmptyFrame(benchmark::State& state) {
    SetUpScene(0, 0);
    for (auto _ : state) PlayerLoop::Step(0.001f);
    PlayerLoop::Reset();
}
BENCHMARK(BM_EmptyFrame);

// One whole frame (no fixed step due) over 10,000 ticking behaviours.
void BM_FrameDispatch(benchmark::State& state) {
    SetUpScene(kCount, 0);
    for (auto _ : state) {
        PlayerLoop::Step(0.001f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    PlayerLoop::Reset();
}
BENCHMARK(BM_FrameDispatch);

// The same frame with 10,000 extra behaviours that override nothing: should cost the same.
void BM_FrameDispatchWithIdle(benchmark::State& state) {
    SetUpScene(kCount, kCount);
    for (auto _ : state) {
        PlayerLoop::Step(0.001f);
        benchmark::ClobberMemory();
    }
    // Only the tickers are counted. If idle behaviours cost as much as ticking ones, 20,000 would
    // be paid for and 10,000 counted, and the ratio to BM_FrameDispatch would approach 2x.
    state.SetItemsProcessed(state.iterations() * kCount);
    PlayerLoop::Reset();
}
BENCHMARK(BM_FrameDispatchWithIdle);

void BM_RawPointerDeref(benchmark::State& state) {
    // Owns the objects, allocated one by one, so the raw pointers in the second vector stay valid
    // and lead to separate heap blocks.
    std::vector<std::unique_ptr<PlainTicker>> objs;
    std::vector<PlainTicker*> ptrs;
    for (int i = 0; i < 1000; ++i) {
        objs.push_back(std::make_unique<PlainTicker>());
        ptrs.push_back(objs.back().get());
    }
    for (auto _ : state) {
        float sum = 0;
        for (auto* p : ptrs) sum += p->value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RawPointerDeref);

// The same behaviours as BM_RefResolve reached through raw pointers: what the
// handle's check of the object's life adds.
void BM_RawPointerToBehaviours(benchmark::State& state) {
    PlayerLoop::Reset();
    SceneRegistry::Create("Bench");
    auto* root = SceneObject::Create("Root");
    std::vector<Ticker*> ptrs;
    for (int i = 0; i < 1000; ++i) ptrs.push_back(root->AddComponent<Ticker>());
    for (auto _ : state) {
        float sum = 0;
        for (auto* p : ptrs) sum += p->value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    PlayerLoop::Reset();
}
BENCHMARK(BM_RawPointerToBehaviours);

void BM_RefResolve(benchmark::State& state) {
    PlayerLoop::Reset();
    SceneRegistry::Create("Bench");
    auto* root = SceneObject::Create("Root");
    std::vector<Ref<Ticker>> refs;
    for (int i = 0; i < 1000; ++i) refs.emplace_back(root->AddComponent<Ticker>());
    for (auto _ : state) {
        float sum = 0;
        // Goes through the handle on every read; apart from that the loop matches the raw pointer
        // one.
        for (auto& r : refs) sum += r->value;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    PlayerLoop::Reset();
}
BENCHMARK(BM_RefResolve);

}  // namespace

int main(int argc, char** argv) {
    LogCapture quiet(true);
    return bench::RunWithRatios(
        argc, argv,
        {{"BM_FrameDispatch", "BM_PlainVirtualLoop", "at most 2x"},
         {"BM_FrameDispatchWithIdle", "BM_FrameDispatch", "about 1x: idle costs nothing"},
         {"BM_RefResolve", "BM_RawPointerToBehaviours", "at most 1.5x"},
         {"BM_RefResolve", "BM_RawPointerDeref", "small plain objects: for reference"}});
}
