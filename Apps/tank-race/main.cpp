// tank-race: plays a race of the tank game. Headless (no display, or
// --headless) it runs the scene on the virtual clock and prints the countdown,
// a ranking line every second and the outcome.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "Apps/tank-race/Autopilot.h"
#include "Apps/tank-race/RaceObserver.h"
#include "Apps/tank-race/Windowed.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Net/HttpClient.h"
#include "Engine/Render/DebugDraw.h"
#include "Engine/Serialize/SceneManager.h"
#include "Game/GameInit.h"
#include "TessorCode/Debug/VxDebug.h"
#include "TessorCode/GM/WebGMControl.h"

using namespace engine;

namespace {

struct Options {
    bool headless = false;
    bool autoplay = false;
    float seconds = 120.0f;
    uint32_t seed = 1;
    std::string data;
    std::string scene = "Race";
    int gmPort = 0;
    std::string reportUrl;
    std::string summary;
    std::string screenshot;
    bool realtime = false;
    bool verbose = false;
};

bool WriteSummary(const std::string& path, const Options& o, long frames, const RaceObserver& race) {
    nlohmann::ordered_json j;
    j["seed"] = o.seed;
    j["simulatedSeconds"] = std::round(Time::unscaledTime() * 1000.0) / 1000.0;
    j["frames"] = frames;
    nlohmann::ordered_json player = nlohmann::ordered_json::object();
    nlohmann::ordered_json tanks = nlohmann::ordered_json::array();
    for (const auto& s : race.Standings()) {
        nlohmann::ordered_json t;
        t["name"] = s.name;
        t["isPlayer"] = s.isPlayer;
        t["rank"] = s.rank;
        t["distance"] = std::round(s.distance * 100.0) / 100.0;
        t["dead"] = s.dead;
        t["stopped"] = s.stopped;
        t["finished"] = s.finished;
        tanks.push_back(t);
        if (s.isPlayer) player["name"] = s.name;
    }
    player["outcome"] = race.PlayerOutcome();
    j["player"] = player;
    j["tanks"] = tanks;
    std::ofstream f(path);
    if (!f) {
        Log::Error("cannot write the summary file '" + path + "'");
        return false;
    }
    f << j.dump(2) << "\n";
    return static_cast<bool>(f);
}

// Prints what a player would see: the countdown, the ranking, the outcome.
class Narrator {
public:
    void AfterFrame(const RaceObserver& race) {
        // The countdown routine shows downTime, then counts it down: each new
        // value means the one above it is on the screen.
        if (GameInit* gi = GameInit::I()) {
            if (gi->downTime != lastDown_ && gi->downTime >= 0) {
                lastDown_ = gi->downTime;
                std::printf("countdown: %d\n", lastDown_ + 1);
            }
        }
        if (!started_ && race.RaceStarted()) {
            started_ = true;
            std::printf("GO at t=%.1fs\n", Time::time());
        }
        int second = static_cast<int>(Time::time());
        if (second != lastSecond_) {
            lastSecond_ = second;
            std::printf("%s\n", race.RankingLine().c_str());
        }
        std::string outcome = race.PlayerOutcome();
        if (outcome != lastOutcome_) {
            if (outcome != "racing") std::printf("player %s at t=%.1fs\n", outcome.c_str(), Time::time());
            lastOutcome_ = outcome;
        }
        std::fflush(stdout);
    }

private:
    int lastDown_ = -1;
    bool started_ = false;
    int lastSecond_ = -1;
    std::string lastOutcome_ = "racing";
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{"tank-race: the tank racing game"};
    app.add_flag("--headless", o.headless, "Run without a window, on the null backends");
    app.add_flag("--autoplay", o.autoplay, "A pilot taps for the player");
    app.add_option("--seconds", o.seconds, "Simulated seconds to run (0: until quit)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--seed", o.seed, "Seed of the random numbers");
    app.add_option("--data", o.data, "The Assets folder")->check(CLI::ExistingDirectory);
    app.add_option("--scene", o.scene, "Scene to play, from Assets/Scenes");
    app.add_option("--gm-port", o.gmPort, "Place the remote GM console on this port")
        ->check(CLI::Range(1, 65535));
    app.add_option("--report-url", o.reportUrl, "Post error reports to this address");
    app.add_option("--summary", o.summary, "Write the race's result as JSON to this file");
    app.add_option("--screenshot", o.screenshot, "Save a PNG of the last frame");
    app.add_flag("--realtime", o.realtime, "Pace a headless run to the wall clock");
    app.add_flag("--verbose", o.verbose, "Print the game's information lines too");
    bool debugDraw = false;
    app.add_flag("--debug-draw", debugDraw, "Draw the developer lines (rays, sweeps) over the scene");
    CLI11_PARSE(app, argc, argv);
    DebugDraw::set_enabled(debugDraw);
    // The race's own narration stays readable; warnings and errors always show.
    Log::SetConsoleInfo(o.verbose);

    if (!o.data.empty())
        Application::SetDataPath(std::filesystem::absolute(o.data).lexically_normal().string());
    Random::InitState(o.seed);

    if (!o.reportUrl.empty()) {
        Tessor::VxDebug::url = o.reportUrl;
        Tessor::VxDebug::mIsSendServer = true;
    }
    SceneManager::LoadScene(o.scene);
    if (o.gmPort > 0) Tessor::WebGMControl::Place(std::to_string(o.gmPort));
    RaceObserver race;
    if (!race.HasFinishLine()) Log::Error("scene '" + o.scene + "' has no finish line (Terminus)");

    std::unique_ptr<Autopilot> pilot;
    if (o.autoplay) pilot = std::make_unique<Autopilot>();
    Narrator narrator;
    HeadlessRunOptions run;
    run.frameSeconds = 1.0f / 60.0f;
    run.seconds = o.seconds;
    run.realtime = o.realtime;
    run.afterFrame = [&] {
        race.Observe();
        if (pilot) pilot->AfterFrame();
        narrator.AfterFrame(race);
        return true;
    };
    // A window (or the offscreen GL window for a screenshot) when there can be one.
    long frames = RunWindowed(o.headless, o.screenshot, run);
    if (frames < 0) frames = HeadlessRunner::Run(run);

    std::printf("outcome: %s after %.1f s (%ld frames)\n", race.PlayerOutcome().c_str(), Time::unscaledTime(),
                frames);
    int status = 0;
    if (!o.summary.empty() && !WriteSummary(o.summary, o, frames, race)) status = 1;
    HttpClient::Flush(2.0);
    PlayerLoop::Shutdown();
    return status;
}
