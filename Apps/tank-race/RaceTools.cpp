#include "Apps/tank-race/RaceTools.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <memory>

#include "Apps/tank-race/RaceObserver.h"
#include "Apps/tank-race/RaceTrace.h"
#include "Apps/tank-race/SceneValidate.h"
#include "Apps/tank-race/SeedBatch.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/ScriptedInput.h"
#include "Engine/Platform/WindowRunner.h"
#include "Game/UIResult.h"
#include "TessorCode/UI/UIBasicsMa.h"

using namespace engine;

namespace {
// Simulated seconds a headless run without --seconds goes on when the player
// neither finishes nor dies.
constexpr float kLongestRace = 300.0f;
}  // namespace

void AddRaceToolOptions(CLI::App& app, RaceToolOptions& t) {
    app.add_option("--validate", t.validate, "Check a scene file (or scene name) and print its problems");
    app.add_option("--record", t.record, "Write the player's taps and the seed to this file");
    app.add_option("--replay", t.replay, "Play the taps and seed of a recording")->check(CLI::ExistingFile);
    app.add_option("--trace", t.trace,
                   "Write the tanks' paths, finishes and deaths as JSON to this file; the run ends 3 s after "
                   "the last tank finished or died");
    app.add_option("--seeds", t.seeds, "Race the seeds A-B (headless, autopilot) and report on them");
    app.add_option("--jobs", t.jobs, "Races run at once by --seeds (default: one per core)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--races", t.races,
                   "Races in a row: 3 s after each outcome the result screen's race again is pressed")
        ->type_name("N")
        ->check(CLI::Range(1, 1000));
    app.add_option("--report", t.report, "Folder of the --seeds report (report.json, report.txt, map.png)");
}

int RunStandaloneTool(const RaceToolOptions& t, const std::vector<std::string>& passOn) {
    if (!t.validate.empty()) {
        auto problems = ValidateScene(t.validate);
        for (const auto& p : problems) std::printf("%s\n", p.c_str());
        if (problems.empty()) std::printf("%s: no problems\n", t.validate.c_str());
        return problems.empty() ? 0 : 1;
    }
    if (!t.seeds.empty()) return RunSeedBatch(t.seeds, t.jobs, t.report, passOn);
    return -1;
}

struct RaceSession::Impl {
    RaceToolOptions tools;
    bool endAfterOutcome = false;
    uint32_t seed = 0;
    std::string scene;
    std::vector<int> replayTaps;
    std::vector<int> recorded;
    std::shared_ptr<ScriptedInput> replayInput;
    std::unique_ptr<RaceTrace> trace;
    bool outcomeSeen = false;
    double outcomeTime = 0.0;
    int waitForRace = 0;
};

RaceSession::RaceSession(const RaceToolOptions& tools, bool secondsGiven, bool headless)
    : impl_(std::make_unique<Impl>()) {
    impl_->tools = tools;
    impl_->endAfterOutcome = !secondsGiven && (headless || !platform::WindowRunner::HasDisplay());
}

RaceSession::~RaceSession() = default;

bool RaceSession::Prepare(uint32_t& seed, std::string& scene, bool& autoplay, float& seconds) {
    if (impl_->tools.races > 1 && !impl_->tools.trace.empty()) {
        Log::Error("--races and --trace do not go together: a trace follows one race");
        return false;
    }
    if (impl_->endAfterOutcome) seconds = kLongestRace * static_cast<float>(impl_->tools.races);
    if (!impl_->tools.replay.empty()) {
        std::ifstream f(impl_->tools.replay);
        auto j = nlohmann::json::parse(f, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("seed") || !j["seed"].is_number_unsigned() ||
            !j.contains("taps") || !j["taps"].is_array()) {
            Log::Error("'" + impl_->tools.replay + "' is not a recording (seed and taps)");
            return false;
        }
        for (const auto& tap : j["taps"]) {
            if (!tap.is_number_integer() || tap.get<int>() < 0) {
                Log::Error("'" + impl_->tools.replay + "': a tap's frame must be a whole number >= 0");
                return false;
            }
            impl_->replayTaps.push_back(tap.get<int>());
        }
        seed = j["seed"].get<uint32_t>();
        if (j.contains("scene") && j["scene"].is_string()) scene = j["scene"].get<std::string>();
        autoplay = false;  // the recording taps now
    }
    impl_->seed = seed;
    return true;
}

void RaceSession::Start(const std::string& scene) {
    impl_->scene = scene;
    if (!impl_->replayTaps.empty()) {
        impl_->replayInput = ScriptedInput::Install();
        Vector2 centre(Screen::width() * 0.5f, Screen::height() * 0.5f);
        for (int frame : impl_->replayTaps) impl_->replayInput->AtFrame(frame).Tap(centre);
    }
    if (!impl_->tools.trace.empty()) impl_->trace = std::make_unique<RaceTrace>();
}

bool RaceSession::AfterFrame(const RaceObserver& race) {
    if (!impl_->tools.record.empty() && Input::GetMouseButtonDown(0))
        impl_->recorded.push_back(Time::frameCount());
    if (impl_->trace) impl_->trace->AfterFrame(race);
    // A traced run follows every tank: it ends once all have finished or died.
    bool over = impl_->trace ? impl_->trace->AllDone() : race.PlayerOutcome() != "racing";
    // Until the new race has loaded, the old one's outcome still shows.
    if (race.race() < impl_->waitForRace || !race.HasFinishLine()) over = false;
    if (!impl_->outcomeSeen && over) {
        impl_->outcomeSeen = true;
        impl_->outcomeTime = Time::unscaledTime();
    }
    // A few seconds to see the outcome (the confetti or the result screen), then,
    // with races to go, race again as a player would.
    const bool shown = impl_->outcomeSeen && Time::unscaledTime() - impl_->outcomeTime >= 3.0;
    if (shown && race.race() < impl_->tools.races) {
        UIResult* result = Tessor::UIBasicsMa::GetUI<UIResult>();
        Button* again = result ? result->mBtnContinue.TryGet() : nullptr;
        if (!again) {
            Log::Error("no result screen with a race again button: the run ends");
            return false;
        }
        again->onClick.Invoke();
        impl_->outcomeSeen = false;
        impl_->waitForRace = race.race() + 1;
        return true;
    }
    if (!impl_->endAfterOutcome && !impl_->trace) return true;
    return !shown;
}

bool RaceSession::Finish(const RaceObserver&) {
    bool ok = true;
    auto write = [&](const std::string& path, const nlohmann::ordered_json& j) {
        std::ofstream f(path);
        f << j.dump(2) << "\n";
        if (!f) {
            Log::Error("cannot write '" + path + "'");
            ok = false;
        }
    };
    if (!impl_->tools.record.empty()) {
        nlohmann::ordered_json j;
        j["seed"] = impl_->seed;
        j["scene"] = impl_->scene;
        j["taps"] = impl_->recorded;
        write(impl_->tools.record, j);
    }
    if (impl_->trace) {
        nlohmann::ordered_json j;
        j["seed"] = impl_->seed;
        j["scene"] = impl_->scene;
        j.update(impl_->trace->ToJson());
        write(impl_->tools.trace, j);
    }
    return ok;
}
