#include "Apps/tank-race/Windowed.h"

#include <cstdio>

#include "Engine/Audio/AudioDevice.h"
#include "Engine/Core/Log.h"
#include "Engine/Platform/WindowRunner.h"

using namespace engine;
using engine::platform::FramePacing;
using engine::platform::WindowRunner;
using engine::platform::WindowRunOptions;

bool WantsWindow(bool headless) { return !headless && WindowRunner::HasDisplay(); }

WindowedResult RunWindowed(bool headless, const std::string& screenshot, const HeadlessRunOptions& run,
                           int width, int height) {
    WindowedResult result;
    bool visible = !headless;
    if (visible && !WindowRunner::HasDisplay()) {
        std::printf("no display: running headless\n");
        visible = false;
    }
    if (!visible && screenshot.empty()) return result;

    std::string why;
    if (visible && !WindowRunner::Available(&why)) {
        std::printf("%s: running %s\n", why.c_str(), screenshot.empty() ? "headless" : "offscreen");
        if (screenshot.empty()) return result;
        visible = false;
    }
    if (!visible && !WindowRunner::Available(&why, true)) {
        Log::Error(why + ": running headless, screenshot not written: " + screenshot);
        result.screenshotFailed = true;
        return result;
    }

    WindowRunOptions o;
    o.offscreen = !visible;
    o.width = width;
    o.height = height;
    o.seconds = run.seconds;
    o.screenshot = screenshot;
    // A screenshot is a picture to look at: anti-aliased even offscreen.
    if (!screenshot.empty()) o.antiAliasSamples = 4;
    // On screen frames follow the display; offscreen runs go as fast as they
    // draw (still on the virtual clock) unless asked to keep to the wall clock.
    o.pacing = visible || run.realtime ? FramePacing::Display : FramePacing::Unpaced;
    if (!visible) o.frameSeconds = run.frameSeconds;
    o.afterFrame = run.afterFrame;
    if (!visible) AudioDevice::UseNull();

    WindowRunner window(o);
    if (!window.Open(&why)) {
        std::printf("%s: running headless\n", why.c_str());
        result.screenshotFailed = !screenshot.empty();
        if (result.screenshotFailed) Log::Error("screenshot not written: " + screenshot);
        return result;
    }
    // The one line a player without a sound device sees (information lines are off).
    if (visible && AudioDevice::isNull()) std::printf("%s\n", window.audioStatus().c_str());
    result.frames = window.Run();
    if (!screenshot.empty()) {
        if (window.screenshotSaved()) {
            std::printf("screenshot: %s (%d x %d)\n", screenshot.c_str(), window.drawableWidth(),
                        window.drawableHeight());
        } else {
            result.screenshotFailed = true;  // the renderer's error line said why
        }
    }
    window.Close();
    return result;
}

// Sanitised builds: the leak checker ignores what Mesa keeps until exit.
#include "Engine/Platform/MesaLeakSuppressions.h"
