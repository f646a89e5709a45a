// CoroutineTool's per-frame pass over 10,000 running waits, against a plain
// loop over 10,000 records doing the same arithmetic.
#include <benchmark/benchmark.h>

#include <vector>

#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "TessorCode/Coroutine/CoroutineTool.h"

namespace {

constexpr int kWaits = 10000;

void BM_PlainLoop(benchmark::State& state) {
    std::vector<Tessor::WaitBundle> records(kWaits);
    std::vector<int32_t> done;
    for (auto& r : records) {
        r.awaitTime = 1e9f;
        r.onCompleted = [] {};
    }
    for (auto _ : state) {
        const float dt = engine::Time::deltaTime();
        for (auto& r : records) {
            if (r.type != 0) continue;
            r.awaitTime -= dt;
            if (r.awaitTime <= 0.0f) {
                done.push_back(r.uuid);
                r.onCompleted();
            }
        }
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_PlainLoop);

void BM_CoroutineToolPass(benchmark::State& state) {
    if (!engine::SceneRegistry::Active()) engine::SceneRegistry::Create("Bench");
    Tessor::CoroutineTool* tool = Tessor::CoroutineTool::I();
    // The tool lives for the run: fill it up to kWaits once.
    for (size_t i = tool->runningWaitCount(); i < kWaits; ++i) tool->AddWait([] {}, 1e9f);
    tool->UpdateWaitSus();  // the waits join the running ones
    for (auto _ : state) {
        tool->UpdateWaitSus();
        benchmark::ClobberMemory();
    }
    state.counters["waits"] = static_cast<double>(tool->runningWaitCount());
}
BENCHMARK(BM_CoroutineToolPass);

}  // namespace
