// A headless autopilot race of 120 simulated seconds: simulated seconds per
// wall-clock second, and the peak resident memory of the run; the same race and
// the start-up to the first frame timed as whole processes of the game.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Apps/tank-race/Autopilot.h"
#include "Apps/tank-race/RaceObserver.h"
#include "Bench/Support/AutopilotRace.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/LogCapture.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SystemInfo.h"
#include "Engine/Core/Time.h"
#include "Engine/Serialize/SceneManager.h"

using namespace engine;

namespace {

// Measures the game in two ways: races stepped inside this process, and, when TANK_RACE_BIN is
// defined, whole runs of the game binary started as child processes. The benchmarks leave their
// results in globals, which main reads after the run to print them beside their bars. Those
// globals start at -1, so a benchmark that was filtered out prints no summary line.
double g_raceRatio = -1.0;

void BM_HeadlessRace120s(benchmark::State& state) {
    Application::SetDataPath(std::string(TANK_SOURCE_DIR) + "/Assets");
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        // With false, the clock restarts after the scene load, but the work of the first frame
        // still counts.
        bench::RaceTime t = bench::AutopilotRace("Race", 120, false);
        simulated += t.simulated;
        wall += t.wall;
    }
    // ru_maxrss is the peak of the whole process so far, not of this race alone, so a benchmark
    // placed before this one could raise it. Linux reports it in KiB, hence the division by 1024.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    g_raceRatio = simulated / wall;
    state.counters["sim_s_per_wall_s"] = g_raceRatio;
    state.counters["peak_rss_MiB"] = usage.ru_maxrss / 1024.0;
}
// One iteration is already a whole race, so the count is fixed instead of letting the library
// choose it.
BENCHMARK(BM_HeadlessRace120s)->Unit(benchmark::kSecond)->Iterations(1);

// The autopilot over seeds 1 to 20, at most 150 simulated seconds each: how many
// races it finishes (the bar is 18) and the winner's time.
int g_pilotFinished = -1;

void BM_AutopilotSeeds1To20(benchmark::State& state) {
    Application::SetDataPath(std::string(TANK_SOURCE_DIR) + "/Assets");
    int finished = 0;
    for (auto _ : state) {
        // Starts again for each iteration, so the count stays within 0 to 20 even if the iteration
        // count is raised.
        finished = 0;
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            // Each seed gets a reset loop, a newly seeded generator and a newly loaded scene, with
            // its own pilot and observer, so no race builds on the one before.
            PlayerLoop::Reset();
            Random::InitState(seed);
            SceneManager::LoadScene("Race");
            Autopilot pilot;
            RaceObserver race;
            // The cap is 9000 frames, which is 150 s at 60 frames per second. The outcome is read
            // before each step, so the race ends early once it is no longer "racing"; a race that
            // hits the cap is not counted as finished.
            for (int f = 0; f < 150 * 60 && race.PlayerOutcome() == "racing"; ++f) {
                PlayerLoop::Step(1.0f / 60.0f);
                race.Observe();
                pilot.AfterFrame();
            }
            if (race.PlayerOutcome() == "finished") ++finished;
            PlayerLoop::Shutdown();
        }
    }
    g_pilotFinished = finished;
    state.counters["finished_of_20"] = finished;
}
BENCHMARK(BM_AutopilotSeeds1To20)->Unit(benchmark::kSecond)->Iterations(1);

#ifdef TANK_RACE_BIN
// The batch runner against the same races one after another: batch time divided
// by (serial time / cores). The bar is 1.3.
double g_batchRatio = -1.0;

// The span covers the shell that std::system starts as well as the command itself.
double WallSeconds(const std::string& cmd) {
    auto start = std::chrono::steady_clock::now();
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", cmd.c_str());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SeedBatchAgainstSerialRaces(benchmark::State& state) {
    std::string bin = TANK_RACE_BIN;
    std::string data = std::string(" --data ") + TANK_SOURCE_DIR + "/Assets";
    // The process id keeps the files of two benchmark runs on one machine apart.
    std::string dir = "/tmp/bench-seed-batch-" + std::to_string(getpid());
    int cores = engine::SystemInfo::processorCount();
    for (auto _ : state) {
        double serial = 0.0;
        for (int seed = 1; seed <= 20; ++seed)
            serial +=
                WallSeconds(bin + " --headless --autoplay --seconds 150 --seed " + std::to_string(seed) +
                            " --trace " + dir + "-trace.json" + data + " > /dev/null 2>&1");
        double batch = WallSeconds(bin + " --seeds 1-20 --jobs " + std::to_string(cores) + " --report " +
                                   dir + data + " > /dev/null 2>&1");
        // Serial time divided by the cores is the ideal batch time. With 40 s serial on 8 cores
        // the ideal is 5 s, so a batch of 6 s gives 1.2.
        g_batchRatio = batch / (serial / cores);
        state.counters["serial_s"] = serial;
        state.counters["batch_s"] = batch;
        state.counters["ratio"] = g_batchRatio;
    }
    // The batch report goes to dir, while the serial races all write one trace file beside it, so
    // both need removing.
    std::filesystem::remove_all(dir);
    std::filesystem::remove(dir + "-trace.json");
}
BENCHMARK(BM_SeedBatchAgainstSerialRaces)->Unit(benchmark::kSecond)->Iterations(1);

// Whole processes of the game: the wall-clock and processor milliseconds of one
// run, medians of `runs` (the machine may be busy in some of them).
struct ProcessTimes {
    double wallMs = -1.0, cpuMs = -1.0;
};

// Starts the program once per run, one after another, and waits for each to end. args[0] must be
// the path of the binary, since execv does not search PATH, and runs must be at least 1 for the
// median to exist. The clock starts before fork, so wall time includes creating the process.
ProcessTimes TimeGameProcess(const std::vector<std::string>& args, int runs) {
    std::vector<double> walls, cpus;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        pid_t child = fork();
        if (child == 0) {
            // Sends the child's output to /dev/null, so that it does not mix with the benchmark
            // report.
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and stdio buffers
            // inherited from the parent, which would otherwise run or be written twice.
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        // wait4 returns the usage of this one child, where RUSAGE_CHILDREN would add up all the
        // runs so far.
        wait4(child, &status, 0, &usage);
        walls.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // User plus system time in milliseconds: 12000 us of user and 3000 us of system time give
        // 15 ms.
        cpus.push_back((usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::fprintf(stderr, "failed: %s\n", args[0].c_str());
    }
    // Takes a copy, so sorting leaves the samples as they were. An odd count has a true middle:
    // index 5 of 11 runs, index 2 of 5. The wall and processor medians may come from different
    // runs.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {median(walls), median(cpus)};
}

// From the process's start to the first frame of Race, and out (the game ends
// after one frame of 1/60 s).
ProcessTimes g_startUp;

void BM_StartUpToFirstFrame(benchmark::State& state) {
    for (auto _ : state)
        g_startUp = TimeGameProcess({TANK_RACE_BIN, "--data", std::string(TANK_SOURCE_DIR) + "/Assets",
                                     "--headless", "--seconds", "0.016"},
                                    11);
    // The benchmark's own time spans all 11 runs, so the figures for one run are given as
    // counters.
    state.counters["wall_ms"] = g_startUp.wallMs;
    state.counters["cpu_ms"] = g_startUp.cpuMs;
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

// 120 simulated seconds of Race with the autopilot, process start included.
ProcessTimes g_endToEnd;

void BM_HeadlessRaceEndToEnd(benchmark::State& state) {
    for (auto _ : state)
        g_endToEnd = TimeGameProcess({TANK_RACE_BIN, "--data", std::string(TANK_SOURCE_DIR) + "/Assets",
                                      "--headless", "--autoplay", "--seconds", "120"},
                                     5);
    state.counters["wall_ms"] = g_endToEnd.wallMs;
    state.counters["cpu_ms"] = g_endToEnd.cpuMs;
}
BENCHMARK(BM_HeadlessRaceEndToEnd)->Unit(benchmark::kSecond)->Iterations(1);
#endif

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a value already set in the environment. Child processes inherit the
    // variable too.
    setenv("TANK_AUDIO", "null", 0);
    LogCapture quiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_raceRatio >= 0)
        std::printf("headless race: %.0f x real time (simulated / wall-clock seconds, bar: at least 500)\n",
                    g_raceRatio);
#ifdef TANK_RACE_BIN
    if (g_batchRatio >= 0)
        std::printf("seed batch: %.2f x (serial time / cores) (bar: at most 1.3)\n", g_batchRatio);
    if (g_startUp.cpuMs >= 0)
        std::printf(
            "start-up to the first frame: %.1f ms of processor time, %.1f ms wall (bar: at most 20)\n",
            g_startUp.cpuMs, g_startUp.wallMs);
    // 120 simulated seconds are 120000 ms, so 100 ms of processor time comes out as 1200 x.
    if (g_endToEnd.cpuMs >= 0)
        std::printf(
            "headless race end to end: %.0f x real time on processor time, %.0f x wall (bar: at least "
            "1200)\n",
            120000.0 / g_endToEnd.cpuMs, 120000.0 / g_endToEnd.wallMs);
#endif
    if (g_pilotFinished >= 0)
        std::printf("autopilot finished %d of seeds 1-20 (bar: at least 18)\n", g_pilotFinished);
    return 0;
}
