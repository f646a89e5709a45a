// tank-soak: headless autopilot races back to back in one process until a wall
// clock budget is spent. The Race scene is loaded again for every race; the GM
// console and error reports are placed as tank-race places them. Prints one line
// per race; scripts/soak watches the process's memory from outside.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "Apps/tank-race/Autopilot.h"
#include "Apps/tank-race/RaceObserver.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Net/HttpClient.h"
#include "Engine/Serialize/SceneManager.h"
#include "TessorCode/Debug/VxDebug.h"
#include "TessorCode/GM/WebGMControl.h"

using namespace engine;

int main(int argc, char** argv) {
    double wallSeconds = 60;
    float raceSeconds = 60;
    std::string data, scene = "Race", reportUrl;
    int gmPort = 0;
    CLI::App app{"tank-soak: races back to back for a memory soak"};
    app.add_option("--wall-seconds", wallSeconds, "Wall-clock seconds to keep racing")
        ->check(CLI::PositiveNumber);
    app.add_option("--race-seconds", raceSeconds, "Simulated seconds of each race")
        ->check(CLI::PositiveNumber);
    app.add_option("--data", data, "The Assets folder")->check(CLI::ExistingDirectory);
    app.add_option("--scene", scene, "Scene of every race");
    app.add_option("--gm-port", gmPort, "Place the remote GM console on this port")
        ->check(CLI::Range(1, 65535));
    app.add_option("--report-url", reportUrl, "Post error reports to this address");
    CLI11_PARSE(app, argc, argv);
    Log::SetConsoleInfo(false);

    if (!data.empty()) Application::SetDataPath(std::filesystem::absolute(data).lexically_normal().string());
    Random::InitState(1);
    if (!reportUrl.empty()) {
        Tessor::VxDebug::url = reportUrl;
        Tessor::VxDebug::mIsSendServer = true;
    }

    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    int races = 0, failed = 0;
    while (elapsed() < wallSeconds) {
        if (!SceneManager::LoadScene(scene)) {
            std::fprintf(stderr, "tank-soak: scene '%s' did not load\n", scene.c_str());
            return 1;
        }
        if (races == 0 && gmPort > 0 && !Tessor::WebGMControl::Place(std::to_string(gmPort))) {
            std::fprintf(stderr, "tank-soak: the GM console could not be placed\n");
            return 1;
        }
        RaceObserver race;
        Autopilot pilot;
        HeadlessRunOptions run;
        run.seconds = raceSeconds;
        run.afterFrame = [&] {
            race.Observe();
            pilot.AfterFrame();
            return elapsed() < wallSeconds;
        };
        const double raceStart = Time::unscaledTime();
        long frames = HeadlessRunner::Run(run);
        ++races;
        const std::string outcome = race.PlayerOutcome();
        if (outcome == "racing") ++failed;
        // One error line per race: forwarded to the GM client and reported to the server
        // (the reporter's repetition filter lets through only new lengths).
        Log::Error("tank-soak: race " + std::to_string(races) + " ended " + outcome);
        std::printf("race %d: %s after %.1f s (%ld frames), wall %.0f s\n", races, outcome.c_str(),
                    Time::unscaledTime() - raceStart, frames, elapsed());
        std::fflush(stdout);
    }
    HttpClient::Flush(2.0);
    PlayerLoop::Shutdown();
    std::printf("tank-soak: %d races, %d without an outcome\n", races, failed);
    return 0;
}
