#include "Apps/tank-race/BrowserGame.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "Apps/tank-race/Autopilot.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Prefs.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Platform/WindowRunner.h"
#include "Engine/Render/DebugDraw.h"
#include "Engine/Render/GL/GLApi.h"
#include "Engine/Render/GL/GLBackend.h"
#include "Engine/Serialize/SceneManager.h"
#include "Game/LevelProgress.h"
#include "Game/RaceRequirements.h"
#include "Game/TankWheel.h"

using namespace engine;
using engine::platform::FramePacing;
using engine::platform::WindowRunner;
using engine::platform::WindowRunOptions;

// The page's side (web/library.js).
extern "C" {
void tank_web_install_page_hooks();
void tank_web_set_audio_running(int running);
void tank_web_sync_persistent();
void tank_web_show_message(const char* text);
void tank_web_first_frame();
}

namespace {

// Where the file packager puts the game's Assets.
constexpr const char* kBrowserDataFolder = "/Assets";

void BrowserFrameThunk(void* game) { static_cast<BrowserGame*>(game)->Frame(); }

EM_BOOL BrowserVisibilityChanged(int, const EmscriptenVisibilityChangeEvent* e, void* game) {
    static_cast<BrowserGame*>(game)->SetHidden(e->hidden != 0);
    return EM_FALSE;
}

}  // namespace

BrowserGame::BrowserGame(PageOptions options) : o_(std::move(options)), persistent_(kPersistentFolder) {}

BrowserGame::~BrowserGame() = default;

bool BrowserGame::Start(std::string* why) {
    for (const std::string& p : o_.problems) Log::Warning("page address: " + p);
    Application::SetPlatform("WebGLPlayer");
    Application::SetDataPath(kBrowserDataFolder);
    // The settings and the game's saved files go to the folder the browser keeps.
    setenv("TANK_PERSISTENT_DIR", kPersistentFolder, 1);
    Prefs::SetFilePath(std::string(kPersistentFolder) + "/prefs.json");
    DebugDraw::set_enabled(o_.debugDraw);
    // A race the pilot drives is not the player's: it leaves their progress alone.
    LevelProgress::SetSaving(!o_.autoplay);
    Log::SetConsoleInfo(o_.verbose);
    std::printf(
        "tank-race in the browser: scene %s, seed %u%s; error reports are not sent from the browser\n",
        o_.scene.c_str(), o_.seed, o_.autoplay ? ", the pilot taps" : "");
    Random::InitState(o_.seed);

    SceneManager::sceneLoaded().Add([](Scene* s, LoadSceneMode) { RaceRequirements::ReportOnLoad(s); });
    Scene* loaded = SceneManager::LoadScene(o_.scene);
    if (!loaded) {
        if (why) *why = "There is no scene '" + o_.scene + "' in this build.";
        return false;
    }
    if (!RaceRequirements::Check(loaded).empty()) {
        if (why) *why = "The scene '" + o_.scene + "' is refused: it misses what a race needs.";
        return false;
    }

    WindowRunOptions w;
    // The page's style sizes the canvas (the window follows it); this is the
    // size before the style is read.
    double cssW = 0, cssH = 0;
    if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) == EMSCRIPTEN_RESULT_SUCCESS && cssW >= 1 &&
        cssH >= 1) {
        w.width = static_cast<int>(cssW);
        w.height = static_cast<int>(cssH);
    }
    w.pacing = FramePacing::Display;
    // Every frame is one 60th of a second of game time: a given seed races the
    // same on any machine, however fast it draws.
    w.frameSeconds = 1.0f / 60.0f;
    // No multisampling: a phone's screen has two or three pixels a point, and a
    // software renderer pays twice the frame time for it.
    w.antiAliasSamples = 0;
    window_ = std::make_unique<WindowRunner>(w);
    std::string failed;
    if (!window_->Open(&failed)) {
        if (why) *why = "The game cannot draw here: " + failed;
        return false;
    }
    if (o_.autoplay) pilot_ = std::make_unique<Autopilot>();
    persistent_.Changed();  // what the page brought back from the browser's storage
    return true;
}

void BrowserGame::RunInBrowser() {
    tank_web_install_page_hooks();
    emscripten_set_visibilitychange_callback(this, EM_FALSE, BrowserVisibilityChanged);
    // fps 0: the browser's animation frames; main returns at once after this.
    emscripten_set_main_loop_arg(BrowserFrameThunk, this, 0, EM_FALSE);
    // The measurement draws frames as fast as they finish, not at the display's rate.
    if (o_.bench) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 1);
}

void BrowserGame::Frame() {
    if (ended_ || hidden_ || held_ || !window_) return;
    const double start = emscripten_get_now();
    const bool go = window_->Frame();
    // Measured frames end when the drawing has, not when it was queued.
    if (o_.bench) {
        const double issued = emscripten_get_now();
        glFinish();
        if (frames_ >= kBenchWarmUp) benchDrawWaitMs_ += emscripten_get_now() - issued;
    }
    AfterFrame(start);
    if (!go) End("The game has ended. Reload the page to play again.");
}

void BrowserGame::AfterFrame(double frameStart) {
    ++frames_;
    if (frames_ == 1) tank_web_first_frame();
    race_.Observe();
    if (pilot_) pilot_->AfterFrame();
    if (race_.HasFinishLine()) {
        const std::string outcome = race_.PlayerOutcome();
        if (outcome != lastOutcome_) {
            if (outcome != "racing") std::printf("player %s at t=%.1fs\n", outcome.c_str(), Time::time());
            lastOutcome_ = outcome;
        }
    }
    if (o_.seconds > 0 && frames_ >= std::max(1L, std::lround(o_.seconds * 60.0))) {
        held_ = true;
        std::printf("held after %ld frames (%.3f s of game time)\n", frames_, Time::timeAsDouble());
    }
    // Settings written this frame go to the browser's storage now: a page may
    // be closed at any moment.
    if (persistent_.Changed()) tank_web_sync_persistent();

    if (!o_.bench || benchMeanMs_ >= 0) return;
    const double now = emscripten_get_now();
    if (frames_ == kBenchWarmUp) {
        benchStart_ = now;
        return;
    }
    if (frames_ < kBenchWarmUp) return;
    benchCallbackMs_ += now - frameStart;
    if (frames_ < kBenchWarmUp + o_.benchFrames) return;
    benchMeanMs_ = (now - benchStart_) / o_.benchFrames;
    benchMeanCallbackMs_ = benchCallbackMs_ / o_.benchFrames;
    benchMeanDrawWaitMs_ = benchDrawWaitMs_ / o_.benchFrames;
    char line[320];
    std::snprintf(
        line, sizeof line,
        "bench: %d frames at %dx%d: mean frame %.2f ms (%.1f frames a second); in the frame %.2f ms, "
        "of which %.2f ms waiting for the drawing to finish",
        o_.benchFrames, window_->drawableWidth(), window_->drawableHeight(), benchMeanMs_,
        1000.0 / benchMeanMs_, benchMeanCallbackMs_, benchMeanDrawWaitMs_);
    std::printf("%s\n", line);
    tank_web_show_message(line);
    // Measured: the frames follow the display again.
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
}

void BrowserGame::SetHidden(bool hidden) {
    if (hidden == hidden_ || ended_) return;
    hidden_ = hidden;
    if (hidden) {
        emscripten_pause_main_loop();
        tank_web_set_audio_running(0);
        // A hidden page may be closed without another word.
        persistent_.Changed();
        tank_web_sync_persistent();
    } else {
        tank_web_set_audio_running(1);
        emscripten_resume_main_loop();
    }
}

void BrowserGame::End(const std::string& message) {
    ended_ = true;
    emscripten_cancel_main_loop();
    if (persistent_.Changed()) tank_web_sync_persistent();
    if (window_) window_->Close();
    tank_web_show_message(message.c_str());
}

std::string BrowserGame::StateJson() const {
    nlohmann::ordered_json j;
    j["frames"] = frames_;
    j["time"] = Time::timeAsDouble();
    j["scene"] = o_.scene;
    j["seed"] = o_.seed;
    j["hidden"] = hidden_;
    j["ended"] = ended_;
    j["held"] = held_;
    // From the stored settings: whether the player ever fired (kept across visits).
    j["hasFired"] = LevelProgress::saving() && LevelProgress::HasFired();
    j["screen"] = {{"width", Screen::width()}, {"height", Screen::height()}};
    if (window_ && window_->backend()) {
        const gl::FrameStats& drawn = window_->backend()->stats();
        j["drawn"] = {
            {"cameras", drawn.cameras}, {"drawCalls", drawn.drawCalls}, {"triangles", drawn.triangles}};
    }
    j["audio"] = AudioDevice::isNull() ? "null" : "OpenAL: " + AudioDevice::deviceName();
    if (TankWheel* tank = SceneObject::FindObjectOfType<TankWheel>()) {
        Vector3 p = tank->transform()->position();
        j["player"] = {{"x", p.x}, {"y", p.y}, {"z", p.z}, {"operating", tank->isOperation}};
    }
    if (race_.HasFinishLine()) {
        j["outcome"] = race_.PlayerOutcome();
        j["ranking"] = race_.RankingLine();
        nlohmann::ordered_json tanks = nlohmann::ordered_json::array();
        for (const TankStanding& t : race_.Standings())
            tanks.push_back({{"name", t.name}, {"isPlayer", t.isPlayer}, {"distance", t.distance}});
        j["tanks"] = tanks;
    }
    if (o_.bench) {
        j["bench"] = {{"frames", o_.benchFrames}, {"done", benchMeanMs_ >= 0}};
        if (benchMeanMs_ >= 0) {
            j["bench"]["meanMs"] = std::round(benchMeanMs_ * 1000.0) / 1000.0;
            j["bench"]["callbackMs"] = std::round(benchMeanCallbackMs_ * 1000.0) / 1000.0;
            j["bench"]["drawWaitMs"] = std::round(benchMeanDrawWaitMs_ * 1000.0) / 1000.0;
        }
    }
    return j.dump();
}
