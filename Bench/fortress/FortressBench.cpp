// The Fortress level raced headless by the autopilot for 90 simulated
// seconds: simulated seconds per wall-clock second (the bar is 150).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Bench/Support/AutopilotRace.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/LogCapture.h"

using namespace engine;

namespace {

double g_ratio = -1.0;

void BM_FortressHeadlessRace90s(benchmark::State& state) {
    Application::SetDataPath(std::string(TANK_SOURCE_DIR) + "/Assets");
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        // Loading (and baking the nav mesh on the first frame) counts too.
        bench::RaceTime t = bench::AutopilotRace("Fortress", 90, true);
        simulated += t.simulated;
        wall += t.wall;
    }
    g_ratio = simulated / wall;
    state.counters["sim_s_per_wall_s"] = g_ratio;
}
BENCHMARK(BM_FortressHeadlessRace90s)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    setenv("TANK_AUDIO", "null", 0);
    LogCapture quiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_ratio >= 0)
        std::printf("Fortress headless race: %.0f x real time (bar: at least 150 x)\n", g_ratio);
    return 0;
}
