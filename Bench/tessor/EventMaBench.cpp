// EventMa.Notify with one value to 100 handlers, against calling 100
// std::functions directly.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "TessorCode/Events/EventMa.h"

namespace {

struct Counter {
    long sum = 0;
    void OnValue(int v) { sum += v; }
};

constexpr int kHandlers = 100;
constexpr int kId = 777;

void BM_DirectStdFunctions(benchmark::State& state) {
    // Sized once and not grown afterwards, so the references the lambdas capture stay valid.
    std::vector<Counter> owners(kHandlers);
    std::vector<std::function<void(int)>> fns;
    for (auto& o : owners) fns.emplace_back([&o](int v) { o.OnValue(v); });
    int v = 1;
    for (auto _ : state) {
        for (auto& f : fns) f(v);
        benchmark::DoNotOptimize(owners.data());
    }
}
BENCHMARK(BM_DirectStdFunctions);

void BM_EventMaNotify(benchmark::State& state) {
    // The library may call this function several times, and each call registers pointers to its
    // own local counters. Emptying the table first keeps handlers from an earlier call, whose
    // counters are gone, out of this run.
    Tessor::EventMa{}.Clear();
    std::vector<Counter> owners(kHandlers);
    for (auto& o : owners) Tessor::EventMa::Register(kId, &o, &Counter::OnValue);
    int v = 1;
    for (auto _ : state) {
        Tessor::EventMa::Notify(kId, v);
        benchmark::DoNotOptimize(owners.data());
    }
}
BENCHMARK(BM_EventMaNotify);

}  // namespace
