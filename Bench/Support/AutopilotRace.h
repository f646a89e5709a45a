#pragma once
// One headless autopilot race of a level, for the race benchmarks: the simulated
// and the wall-clock seconds it took.
#include <chrono>
#include <string>

#include "Apps/tank-race/Autopilot.h"
#include "Apps/tank-race/RaceObserver.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Serialize/SceneManager.h"

namespace bench {

struct RaceTime {
    double simulated = 0;
    double wall = 0;
};

// `withLoad`: the scene load (and what its first frame bakes) counts in the wall time.
inline RaceTime AutopilotRace(const std::string& scene, int seconds, bool withLoad) {
    using namespace engine;
    PlayerLoop::Reset();
    Random::InitState(1);
    auto start = std::chrono::steady_clock::now();
    SceneManager::LoadScene(scene);
    Autopilot pilot;
    RaceObserver race;
    if (!withLoad) start = std::chrono::steady_clock::now();
    const double before = Time::unscaledTime();
    for (int f = 0; f < seconds * 60; ++f) {
        PlayerLoop::Step(1.0f / 60.0f);
        race.Observe();
        pilot.AfterFrame();
    }
    RaceTime t;
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.simulated = Time::unscaledTime() - before;
    PlayerLoop::Shutdown();
    return t;
}

}  // namespace bench
