#pragma once
// tank-race's level tools: --validate, --record/--replay, --trace, and the batch
// of seeds with its balance report. main() adds the options and calls in here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
}
class RaceObserver;

struct RaceToolOptions {
    std::string validate;                   // scene file or name to check
    std::string record;                     // write the player's taps here
    std::string replay;                     // play the taps (and seed) of this recording
    std::string trace;                      // write the tanks' paths and deaths here
    std::string seeds;                      // "A-B": a batch of races
    int jobs = 0;                           // parallel races of a batch (0: one per core)
    std::string report;                     // folder of the batch's report
    std::vector<std::string> mergeReports;  // report folders of --seeds shards to merge into `report`
    int races = 1;                          // races in a row: after each outcome "race again" is pressed
};

void AddRaceToolOptions(CLI::App& app, RaceToolOptions& tools);

// --validate, --seeds and --merge-reports replace the race: their exit status,
// or -1 to race. `scene` is the --scene argument.
int RunStandaloneTool(const RaceToolOptions& tools, const std::string& scene,
                      const std::vector<std::string>& passOn);

// The parts of a race the tools take part in.
class RaceSession {
public:
    // Without --seconds a headless run ends 3 s after the player's outcome.
    RaceSession(const RaceToolOptions& tools, bool secondsGiven, bool headless);
    ~RaceSession();
    // Before the scene loads: reads a replay (its seed and scene replace `seed` and
    // `scene`, its taps the autopilot; a seed or scene given on the command line
    // that contradicts it is an error, a scene file edited since it was recorded
    // a warning) and sets the longest run when no --seconds was given. False on
    // error (said in one line).
    bool Prepare(uint32_t& seed, bool seedGiven, std::string& scene, bool sceneGiven, bool& autoplay,
                 float& seconds);
    // After the scene loaded; `sceneFile` is the file it was read from.
    void Start(const std::string& sceneFile);
    // After every frame; false ends the run (3 s after the player's outcome when
    // no --seconds was given).
    bool AfterFrame(const RaceObserver& race);
    // Writes the recording and the trace. False when one could not be written.
    bool Finish(const RaceObserver& race);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
