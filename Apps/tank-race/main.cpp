// tank-race: plays a race of the tank game. Headless (no display, or
// --headless) it runs the scene on the virtual clock and prints the countdown,
// a ranking line every second and the outcome.
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "Apps/tank-race/Autopilot.h"
#include "Apps/tank-race/Options.h"
#include "Apps/tank-race/RaceObserver.h"
#include "Apps/tank-race/RaceTools.h"
#include "Apps/tank-race/SceneValidate.h"
#include "Apps/tank-race/StopSignals.h"
#include "Apps/tank-race/Windowed.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/StartupClock.h"
#include "Engine/Core/Time.h"
#include "Engine/Net/HttpClient.h"
#include "Engine/Render/DebugDraw.h"
#include "Engine/Serialize/SceneManager.h"
#include "Engine/UI/Text.h"
#include "Game/Fortress/LevelCounts.h"
#include "Game/GameInit.h"
#include "Game/LevelProgress.h"
#include "Game/RaceRequirements.h"
#include "Game/UIResult.h"
#include "TessorCode/Debug/VxDebug.h"
#include "TessorCode/GM/WebGMControl.h"
#include "TessorCode/UI/UIBasicsMa.h"

using namespace engine;

namespace {

nlohmann::ordered_json StandingsJson(const std::vector<TankStanding>& standings) {
    nlohmann::ordered_json tanks = nlohmann::ordered_json::array();
    for (const auto& s : standings) {
        nlohmann::ordered_json t;
        t["name"] = s.name;
        t["isPlayer"] = s.isPlayer;
        t["rank"] = s.rank;
        t["distance"] = std::round(s.distance * 100.0) / 100.0;
        t["dead"] = s.dead;
        t["stopped"] = s.stopped;
        t["finished"] = s.finished;
        if (s.finishTime >= 0.0) t["finishTime"] = std::round(s.finishTime * 1000.0) / 1000.0;
        tanks.push_back(t);
    }
    return tanks;
}

nlohmann::ordered_json PlayerJson(const std::vector<TankStanding>& standings, const std::string& outcome) {
    nlohmann::ordered_json player = nlohmann::ordered_json::object();
    for (const auto& s : standings)
        if (s.isPlayer) player["name"] = s.name;
    player["outcome"] = outcome;
    return player;
}

bool WriteSummary(const std::string& path, const Options& o, long frames, const RaceObserver& race) {
    nlohmann::ordered_json j;
    j["seed"] = o.seed;
    j["simulatedSeconds"] = std::round(Time::unscaledTime() * 1000.0) / 1000.0;
    j["frames"] = frames;
    // Which race of the run the rest describes (race again and the next level start new ones).
    j["race"] = race.race();
    std::vector<TankStanding> standings = race.Standings();
    j["player"] = PlayerJson(standings, race.PlayerOutcome());
    j["tanks"] = StandingsJson(standings);
    if (!race.earlierRaces().empty()) {
        nlohmann::ordered_json earlier = nlohmann::ordered_json::array();
        for (const RaceRecord& r : race.earlierRaces())
            earlier.push_back({{"race", r.race},
                               {"player", PlayerJson(r.standings, r.outcome)},
                               {"tanks", StandingsJson(r.standings)}});
        j["earlierRaces"] = earlier;
    }
    // Per-level counts: crates broken and hits taken by each tank.
    LevelCounts counts = LevelCounts::Collect();
    nlohmann::ordered_json hits = nlohmann::ordered_json::object();
    for (const auto& [name, n] : counts.hitsTaken) hits[name] = n;
    j["level"] = {{"crates", counts.crates}, {"cratesBroken", counts.cratesBroken}, {"hitsTaken", hits}};
    nlohmann::ordered_json ramsOn = nlohmann::ordered_json::object();
    for (const auto& [name, n] : counts.chaserRamsOn) ramsOn[name] = n;
    if (counts.chasers > 0)
        j["level"]["chaser"] = {{"rams", counts.chaserRams},
                                {"ramsOn", ramsOn},
                                {"cratesHit", counts.chaserCratesHit},
                                {"longestRide", std::round(counts.chaserLongestRide * 100.0) / 100.0}};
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
        // A scene that does not race (a showcase, a playground) has no ranking
        // and no outcome to tell.
        if (!race.HasFinishLine()) return;
        if (race.race() != race_) {
            // Race again or the next level: the new race is told from its start.
            *this = Narrator();
            race_ = race.race();
            if (race_ > 1) std::printf("race %d\n", race_);
        }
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
        // The result screen as the player reads it, once it has opened.
        if (!resultTold_)
            if (UIResult* result = Tessor::UIBasicsMa::GetUI<UIResult>())
                if (result->gameObject()->activeInHierarchy()) {
                    resultTold_ = true;
                    std::string line;
                    for (const auto& text : {result->mTitle, result->mPlace, result->mTime, result->mBest})
                        if (Text* t = text.TryGet(); t && !t->text().empty())
                            line += (line.empty() ? "" : " | ") + t->text();
                    std::printf("result: %s\n", line.c_str());
                }
        std::string outcome = race.PlayerOutcome();
        if (outcome != lastOutcome_) {
            if (outcome != "racing") std::printf("player %s at t=%.1fs\n", outcome.c_str(), Time::time());
            lastOutcome_ = outcome;
        }
        std::fflush(stdout);
    }

private:
    int race_ = 1;
    bool resultTold_ = false;
    int lastDown_ = -1;
    bool started_ = false;
    int lastSecond_ = -1;
    std::string lastOutcome_ = "racing";
};

// Whether `path` can be created or replaced (its folder exists and is writable).
bool CanWrite(const std::string& path) {
    std::filesystem::path p = std::filesystem::absolute(path);
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) {
        errno = EISDIR;
        return false;
    }
    if (std::filesystem::exists(p, ec)) return access(p.c_str(), W_OK) == 0;
    return access(p.parent_path().c_str(), W_OK) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    StartupClock::Mark("static initialisation");
    Options o;
    RaceToolOptions tools;
    if (auto status = ParseOptions(argc, argv, o, tools)) return *status;
    DebugDraw::set_enabled(o.debugDraw);
    // A race the pilot drives is not the player's: it leaves their progress alone.
    LevelProgress::SetSaving(!o.autoplay);
    // The race's own narration stays readable; warnings and errors always show.
    Log::SetConsoleInfo(o.verbose);
    InstallStopSignals();

    if (!o.data.empty())
        Application::SetDataPath(std::filesystem::absolute(o.data).lexically_normal().string());
    std::vector<std::string> passOn;
    if (!o.data.empty()) passOn.insert(passOn.end(), {"--data", Application::dataPath()});
    // A scene file goes on by its absolute path: the races may run in another folder.
    passOn.insert(passOn.end(), {"--scene", NamesSceneFile(o.scene) ? SceneFileOf(o.scene) : o.scene});
    if (int status = RunStandaloneTool(tools, o.scene, passOn); status >= 0) return status;
    // A player starts at the level list; a run without a window races `Race`.
    if (!o.sceneGiven && tools.replay.empty() && WantsWindow(o.headless)) o.scene = "Levels";
    // A player's window stays until it is closed: level after level.
    if (!o.secondsGiven && o.screenshot.empty() && WantsWindow(o.headless)) o.seconds = 0.0f;
    RaceSession session(tools, o.secondsGiven, o.headless);
    if (!session.Prepare(o.seed, o.seedGiven, o.scene, o.sceneGiven, o.autoplay, o.seconds)) return 1;
    // A level kept outside the data folder loads under its file's name (and
    // loads again from the same file when the race starts over).
    if (NamesSceneFile(o.scene)) {
        std::string file = SceneFileOf(o.scene);
        o.scene = std::filesystem::path(file).stem().string();
        SceneManager::UseSceneFile(o.scene, file);
    }
    Random::InitState(o.seed);
    // Decided before anything can open a device: a run without a window plays
    // no sound, on any machine.
    if (!WantsWindow(o.headless)) AudioDevice::UseNull();
    if (!o.screenshot.empty() && !CanWrite(o.screenshot)) {
        Log::Error("cannot write the screenshot '" + o.screenshot + "': " + std::strerror(errno));
        return kExitFailure;
    }

    if (!o.reportUrl.empty()) {
        Tessor::VxDebug::url = o.reportUrl;
        Tessor::VxDebug::mIsSendServer = true;
    }
    SceneManager::sceneLoaded().Add([](Scene* s, LoadSceneMode) { RaceRequirements::ReportOnLoad(s); });
    StartupClock::Mark("options and set-up");
    Scene* loaded = SceneManager::LoadScene(o.scene);
    if (!loaded) {
        const std::string inData = Application::dataPath() + "/Scenes";
        const std::string file = SceneManager::ScenePath(o.scene);
        Log::Error("no race: scene '" + o.scene + "' could not be loaded (searched " +
                   (file == inData + "/" + o.scene + ".json" ? inData : file) + ")");
        HttpClient::Flush(2.0);
        return kExitFailure;
    }
    // A race that misses what it needs is refused before it starts (the line
    // above said what is missing): it would run but never end as a race.
    if (!RaceRequirements::Check(loaded).empty()) {
        Log::Error("no race: scene '" + o.scene + "' is refused");
        HttpClient::Flush(2.0);
        PlayerLoop::Shutdown();
        return kExitFailure;
    }
    StartupClock::Mark("scene load");
    session.Start(SceneManager::ScenePath(o.scene));
    if (o.gmPort > 0 && !o.gmListen.empty()) {
        const char* token = std::getenv("TANK_GM_TOKEN");
        try {
            Tessor::WebGMControl::AllowListening(o.gmListen, token ? token : "");
        } catch (const std::invalid_argument& e) {
            Log::Error(std::string("no race: ") + e.what() + " (set TANK_GM_TOKEN)");
            return kExitFailure;
        }
    }
    if (o.gmPort > 0) Tessor::WebGMControl::Place(std::to_string(o.gmPort))->reaccept = o.gmReaccept;
    RaceObserver race;

    std::unique_ptr<Autopilot> pilot;
    if (o.autoplay) pilot = std::make_unique<Autopilot>();
    Narrator narrator;
    HeadlessRunOptions run;
    run.frameSeconds = 1.0f / 60.0f;
    run.seconds = o.seconds;
    run.realtime = o.realtime;
    bool firstFrame = true;
    run.afterFrame = [&] {
        if (firstFrame) {
            firstFrame = false;
            StartupClock::Mark("first frame");
            if (o.verbose) std::printf("start-up: %s\n", StartupClock::Report().c_str());
        }
        race.Observe();
        if (pilot) pilot->AfterFrame();
        narrator.AfterFrame(race);
        bool go = session.AfterFrame(race);
        return go && StopSignal() == 0;
    };
    // A window (or the offscreen GL window for a screenshot) when there can be one.
    WindowedResult windowed = RunWindowed(o.headless, o.screenshot, run, o.width, o.height);
    long frames = windowed.frames;
    if (frames < 0) frames = HeadlessRunner::Run(run);

    if (int signal = StopSignal()) std::printf("stopped by %s\n", signal == SIGINT ? "SIGINT" : "SIGTERM");
    if (race.HasFinishLine())
        std::printf("outcome: %s after %.1f s (%ld frames)\n", race.PlayerOutcome().c_str(),
                    Time::unscaledTime(), frames);
    else
        std::printf("ran '%s' for %.1f s (%ld frames): no finish line, no race\n", o.scene.c_str(),
                    Time::unscaledTime(), frames);
    int status = 0;
    if (windowed.screenshotFailed) status = kExitFailure;
    if (!o.summary.empty() && !WriteSummary(o.summary, o, frames, race)) status = kExitFailure;
    if (!session.Finish(race)) status = kExitFailure;
    HttpClient::Flush(2.0);
    PlayerLoop::Shutdown();
    return status;
}
