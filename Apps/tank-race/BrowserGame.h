#pragma once
// The game in a browser page: the application object that owns everything a
// browser frame needs (the window and its GL context on the page's canvas, the
// race watcher, the pilot, the settings watch, the frame-time measurement). It
// is made before main returns and lives on after it: the browser calls Frame()
// once per display refresh (emscripten's main loop) until the page goes away.
#include <memory>
#include <string>

#include "Apps/tank-race/FolderWatch.h"
#include "Apps/tank-race/PageOptions.h"
#include "Apps/tank-race/RaceObserver.h"

namespace engine::platform {
class WindowRunner;
}
class Autopilot;

class BrowserGame {
public:
    // Where the settings and saved files live: the browser's lasting storage
    // (IndexedDB) is mounted there by the page before main runs.
    static constexpr const char* kPersistentFolder = "/persist";

    explicit BrowserGame(PageOptions options);
    ~BrowserGame();
    BrowserGame(const BrowserGame&) = delete;
    BrowserGame& operator=(const BrowserGame&) = delete;

    // Loads the scene and opens the canvas's GL context; false with `why`.
    bool Start(std::string* why);
    // Hands the frames to the browser's main loop (returns at once).
    void RunInBrowser();
    // One browser frame: input, the frame loop, drawing; the watchers after it.
    void Frame();
    // The page was hidden or shown again: the frames and the sound stop and
    // go on; the settings are stored before a hidden page may be closed.
    void SetHidden(bool hidden);

    // What the page shows and its tests read, as one JSON object.
    std::string StateJson() const;

private:
    void AfterFrame(double frameStart);
    void End(const std::string& message);

    PageOptions o_;
    std::unique_ptr<engine::platform::WindowRunner> window_;
    RaceObserver race_;
    std::unique_ptr<Autopilot> pilot_;
    FolderWatch persistent_;
    long frames_ = 0;
    bool hidden_ = false;
    bool ended_ = false;
    // The run's seconds are over: the last picture stays, nothing steps.
    bool held_ = false;
    std::string lastOutcome_ = "racing";
    // The frame-time measurement (?bench): a warm-up, then `benchFrames` frames.
    static constexpr int kBenchWarmUp = 120;
    double benchStart_ = 0.0;
    double benchCallbackMs_ = 0.0;
    double benchMeanMs_ = -1.0;
    double benchMeanCallbackMs_ = -1.0;
    // Of the frames' time: waiting for the drawing to finish (glFinish).
    double benchDrawWaitMs_ = 0.0;
    double benchMeanDrawWaitMs_ = -1.0;
};
