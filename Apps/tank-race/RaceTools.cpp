/*
 * Runs the extra command-line modes around a race: some take its place, the others hook into it.
 * RunStandaloneTool answers for the first kind and returns -1 when a race is wanted. RaceSession
 * serves the second kind in a fixed order: Prepare settles seed and scene before loading, Start
 * digests the loaded file and schedules replayed taps, AfterFrame collects taps and decides
 * whether to go on, and Finish writes the files. What one step gathers for a later one is kept in
 * Impl.
 */
#include "Apps/tank-race/RaceTools.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "Apps/tank-race/RaceObserver.h"
#include "Apps/tank-race/RaceTrace.h"
#include "Apps/tank-race/ReportMerge.h"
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

// The SHA-256 of a file's bytes in hex; empty when it cannot be read.
std::string RecordedSceneDigest(const std::string& path) {
    // Binary mode keeps line endings untranslated, so the digest covers the exact bytes. An empty
    // file still gets a digest, that of zero bytes; only a failure gives an empty string.
    std::ifstream f(path, std::ios::binary);
    if (!f) return {};
    std::ostringstream bytes;
    bytes << f.rdbuf();
    std::string data = bytes.str();
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), md, &len, EVP_sha256(), nullptr) != 1) return {};
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Each byte gives two digits, high half first: 0xA7 becomes "a7", and the 32 bytes of a
    // SHA-256 become 64 characters.
    for (unsigned int i = 0; i < len; ++i) out += {hex[md[i] >> 4], hex[md[i] & 15]};
    return out;
}

// A whole number of races at once, 0 or more (CLI11's own check would print
// the largest number as the upper bound).
CLI::Validator JobCount() {
    // CLI11 takes an empty string from a validator as acceptance and any other text as the error
    // message.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // strtol sets errno on overflow but does not clear it, so an old ERANGE would
            // otherwise refuse a good number.
            errno = 0;
            char* end = nullptr;
            long v = std::strtol(text.c_str(), &end, 10);
            // "8x" leaves end at the x and is refused. Empty text needs its own test, because end
            // then points at the terminator just as after a complete number. 0 and 4096 pass, 4097
            // does not.
            if (text.empty() || *end != '\0' || errno == ERANGE || v < 0 || v > 4096)
                return "'" + text + "' is not a number of races at once (0: one per core, at most 4096)";
            return {};
        },
        "", "JobCount");
}
}  // namespace

// The options are bound to the fields of t and are filled when the app parses, so t must outlive
// the parsing. Fields whose option is not given keep their defaults.
void AddRaceToolOptions(CLI::App& app, RaceToolOptions& t) {
    app.add_option("--validate", t.validate,
                   "Check a scene file (or scene name) and print its problems and warnings");
    app.add_option("--record", t.record, "Write the player's taps and the seed to this file");
    app.add_option("--replay", t.replay, "Play the taps and seed of a recording")->check(CLI::ExistingFile);
    app.add_option("--trace", t.trace,
                   "Write the tanks' paths, finishes and deaths as JSON to this file; the run ends 3 s after "
                   "the last tank finished or died");
    app.add_option("--seeds", t.seeds, "Race the seeds A-B (headless, autopilot) and report on them");
    app.add_option("--jobs", t.jobs, "Races run at once by --seeds (0: one per core)")
        ->type_name("N")
        ->check(JobCount());
    app.add_option("--races", t.races,
                   "Races in a row: 3 s after each outcome the result screen's race again is pressed")
        ->type_name("N")
        ->check(CLI::Range(1, 1000));
    app.add_option("--report", t.report,
                   "Folder of the --seeds or --merge-reports report (report.json, report.txt, map.png)")
        ->type_name("DIR");
    // The emptied validator description and default text affect the help output only; the folders
    // must still exist.
    app.add_option("--merge-reports", t.mergeReports,
                   "Merge the report folders of --seeds runs (shards of a range) into the --report folder")
        ->type_name("DIR...")
        ->check(CLI::Validator(CLI::ExistingDirectory).description(""))
        ->default_str("");
}

// The first mode given wins, in the order validate, merge, seeds. Only the seeds mode looks at
// `scene` and `passOn`; validate checks the scene named in its own option.
int RunStandaloneTool(const RaceToolOptions& t, const std::string& scene,
                      const std::vector<std::string>& passOn) {
    if (!t.validate.empty()) {
        SceneCheck check = ValidateScene(t.validate);
        for (const auto& p : check.problems) std::printf("%s\n", p.c_str());
        for (const auto& w : check.warnings) std::printf("%s\n", w.c_str());
        if (check.problems.empty() && check.warnings.empty())
            std::printf("%s: no problems\n", t.validate.c_str());
        // Warnings alone still count as success, so a script sees 1 only for real problems.
        return check.problems.empty() ? 0 : 1;
    }
    if (!t.mergeReports.empty()) return MergeReports(t.mergeReports, t.report);
    if (!t.seeds.empty()) {
        // Refused before any race: every race would fail the same way.
        SceneCheck check = ValidateScene(scene);
        // A scene can be free of problems and still not be a race. The extra line is printed just
        // in that case, since otherwise the listed problems already give the reason.
        if (!check.problems.empty() || !check.isRace) {
            for (const auto& p : check.problems) std::fprintf(stderr, "%s\n", p.c_str());
            if (check.problems.empty())
                std::fprintf(stderr, "%s: not a race (no tank, finish line, race path or GameInit)\n",
                             scene.c_str());
            std::fprintf(stderr, "--seeds: no races run\n");
            return 1;
        }
        for (const auto& w : check.warnings) std::fprintf(stderr, "%s\n", w.c_str());
        return RunSeedBatch(t.seeds, t.jobs, t.report, passOn);
    }
    return -1;
}

struct RaceSession::Impl {
    RaceToolOptions tools;
    bool endAfterOutcome = false;
    // Seed and scene are stored at the end of Prepare, after a replay may have replaced them, so
    // Finish writes the ones actually raced.
    uint32_t seed = 0;
    std::string scene;        // as recorded: a scene name, or a scene file's absolute path
    std::string sceneDigest;  // of the file the scene was read from
    std::vector<int> replayTaps;
    std::vector<int> recorded;
    std::shared_ptr<ScriptedInput> replayInput;
    std::unique_ptr<RaceTrace> trace;
    bool outcomeSeen = false;
    double outcomeTime = 0.0;
    // The lowest race number whose outcome counts; 0 until race again has been pressed for the
    // first time.
    int waitForRace = 0;
};

// The run may end by itself only if no length was asked for and nobody can be watching: headless
// was requested or there is no display.
RaceSession::RaceSession(const RaceToolOptions& tools, bool secondsGiven, bool headless)
    : impl_(std::make_unique<Impl>()) {
    impl_->tools = tools;
    impl_->endAfterOutcome = !secondsGiven && (headless || !platform::WindowRunner::HasDisplay());
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
RaceSession::~RaceSession() = default;

bool RaceSession::Prepare(uint32_t& seed, bool seedGiven, std::string& scene, bool sceneGiven, bool& autoplay,
                          float& seconds) {
    if (impl_->tools.races > 1 && !impl_->tools.trace.empty()) {
        Log::Error("--races and --trace do not go together: a trace follows one race");
        return false;
    }
    // The limit grows with the number of races: three in a row get 3 * 300 = 900 simulated seconds
    // together.
    if (impl_->endAfterOutcome) seconds = kLongestRace * static_cast<float>(impl_->tools.races);
    const std::string& rec = impl_->tools.replay;
    if (!impl_->tools.replay.empty()) {
        std::ifstream f(impl_->tools.replay);
        // With exceptions turned off, a file that is not JSON gives a discarded value, which the
        // next test turns into an ordinary error. Requiring an unsigned seed also refuses negative
        // and fractional ones.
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
        // The command line may repeat the recording's seed and scene, not change them.
        uint32_t recordedSeed = j["seed"].get<uint32_t>();
        if (seedGiven && seed != recordedSeed) {
            Log::Error("--seed " + std::to_string(seed) + " contradicts the recording '" + rec + "' (seed " +
                       std::to_string(recordedSeed) + "); leave --seed out to replay it");
            return false;
        }
        seed = recordedSeed;
        // A recording without a scene entry leaves the caller's scene in place. The comparison is
        // made on resolved files, so a name and a path that resolve to the same file do not
        // contradict each other.
        if (j.contains("scene") && j["scene"].is_string()) {
            std::string recorded = j["scene"].get<std::string>();
            if (sceneGiven && SceneFileOf(scene) != SceneFileOf(recorded)) {
                Log::Error("--scene " + scene + " contradicts the recording '" + rec + "' (scene " +
                           recorded + "); leave --scene out to replay it");
                return false;
            }
            scene = recorded;
        }
        // Must come after the scene has been replaced, as it digests the file that will be raced.
        // A file that cannot be read gives an empty digest, which differs from a recorded one and
        // warns too. The replay goes on either way.
        if (j.contains("sceneDigest") && j["sceneDigest"].is_string()) {
            std::string now = RecordedSceneDigest(SceneFileOf(scene));
            if (now != j["sceneDigest"].get<std::string>())
                Log::Warning("the scene file " + SceneFileOf(scene) + " changed since '" + rec +
                             "' was recorded: the replay will not race as the recording did");
        }
        autoplay = false;  // the recording taps now
    }
    impl_->seed = seed;
    // Recorded as a name, or as a file's absolute path when it names a file.
    impl_->scene = NamesSceneFile(scene) ? SceneFileOf(scene) : scene;
    return true;
}

void RaceSession::Start(const std::string& sceneFile) {
    impl_->sceneDigest = RecordedSceneDigest(sceneFile);
    // A recording with no taps installs no scripted input; autoplay is already off by then, so
    // nothing taps for the player.
    if (!impl_->replayTaps.empty()) {
        impl_->replayInput = ScriptedInput::Install();
        Vector2 centre(Screen::width() * 0.5f, Screen::height() * 0.5f);
        // Only frame numbers are recorded, not positions, so each tap is placed at the middle of
        // the screen.
        for (int frame : impl_->replayTaps) impl_->replayInput->AtFrame(frame).Tap(centre);
    }
    if (!impl_->tools.trace.empty()) impl_->trace = std::make_unique<RaceTrace>();
}

bool RaceSession::AfterFrame(const RaceObserver& race) {
    // The tap is stored under the frame counter, not the time, because the replay schedules it by
    // frame again.
    if (!impl_->tools.record.empty() && Input::GetMouseButtonDown(0))
        impl_->recorded.push_back(Time::frameCount());
    if (impl_->trace) impl_->trace->AfterFrame(race);
    // A traced run follows every tank: it ends once all have finished or died.
    bool over = impl_->trace ? impl_->trace->AllDone() : race.PlayerOutcome() != "racing";
    // Until the new race has loaded, the old one's outcome still shows.
    if (race.race() < impl_->waitForRace || !race.HasFinishLine()) over = false;
    // The time is taken once, on the first frame the race is over. An outcome seen at 41.0 s
    // therefore counts as shown from 44.0 s on. Unscaled time keeps a changed time scale from
    // stretching the wait.
    if (!impl_->outcomeSeen && over) {
        impl_->outcomeSeen = true;
        impl_->outcomeTime = Time::unscaledTime();
    }
    // A few seconds to see the outcome (the confetti or the result screen), then,
    // with races to go, race again as a player would.
    const bool shown = impl_->outcomeSeen && Time::unscaledTime() - impl_->outcomeTime >= 3.0;
    // For --races 3 this runs after races 1 and 2; after the third the test fails and the ending
    // rules below apply.
    if (shown && race.race() < impl_->tools.races) {
        UIResult* result = Tessor::UIBasicsMa::GetUI<UIResult>();
        Button* again = result ? result->mBtnContinue.TryGet() : nullptr;
        if (!again) {
            Log::Error("no result screen with a race again button: the run ends");
            return false;
        }
        again->onClick.Invoke();
        // Clearing the flag lets the next race start its own wait. After race 1 waitForRace
        // becomes 2, and as race() stays 1 until the observer has moved to the new scene, the old
        // outcome cannot press the button twice.
        impl_->outcomeSeen = false;
        impl_->waitForRace = race.race() + 1;
        return true;
    }
    // With a given length or a watching player, and no trace, the outcome does not end the run;
    // something outside this method does.
    if (!impl_->endAfterOutcome && !impl_->trace) return true;
    return !shown;
}

bool RaceSession::Finish(const RaceObserver&) {
    bool ok = true;
    // A stream that failed to open ignores the output and stays failed, so the single test after
    // writing covers opening as well. One failure does not keep the other file from being written.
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
        j["sceneDigest"] = impl_->sceneDigest;
        j["taps"] = impl_->recorded;
        write(impl_->tools.record, j);
    }
    if (impl_->trace) {
        nlohmann::ordered_json j;
        j["seed"] = impl_->seed;
        j["scene"] = impl_->scene;
        // Merged in after seed and scene, so those two come first in the ordered output.
        j.update(impl_->trace->ToJson());
        write(impl_->tools.trace, j);
    }
    return ok;
}
