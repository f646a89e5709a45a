// The Fortress level raced headless by the autopilot for 90 simulated
// seconds: simulated seconds per wall-clock second (the bar is 150).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Apps/tank-race/Autopilot.h"
#include "Apps/tank-race/RaceObserver.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/LogCapture.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Serialize/SceneManager.h"

using namespace engine;

namespace {

double g_ratio = -1.0;

void BM_FortressHeadlessRace90s(benchmark::State& state) {
    Application::SetDataPath(std::string(TANK_SOURCE_DIR) + "/Assets");
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        PlayerLoop::Reset();
        Random::InitState(1);
        // Loading (and baking the nav mesh on the first frame) counts too.
        auto start = std::chrono::steady_clock::now();
        SceneManager::LoadScene("Fortress");
        Autopilot pilot;
        RaceObserver race;
        const double before = Time::unscaledTime();
        for (int f = 0; f < 90 * 60; ++f) {
            PlayerLoop::Step(1.0f / 60.0f);
            race.Observe();
            pilot.AfterFrame();
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += Time::unscaledTime() - before;
        PlayerLoop::Shutdown();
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
