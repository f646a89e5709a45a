#include "Apps/tank-race/Windowed.h"

#include <cstdio>

#include "Engine/Audio/AudioDevice.h"
#include "Engine/Platform/WindowRunner.h"

using namespace engine;
using engine::platform::FramePacing;
using engine::platform::WindowRunner;
using engine::platform::WindowRunOptions;

long RunWindowed(bool headless, const std::string& screenshot, const HeadlessRunOptions& run) {
    bool visible = !headless;
    if (visible && !WindowRunner::HasDisplay()) {
        std::printf("no display: running headless\n");
        visible = false;
    }
    if (!visible && screenshot.empty()) return -1;

    std::string why;
    if (visible && !WindowRunner::Available(&why)) {
        std::printf("%s: running %s\n", why.c_str(), screenshot.empty() ? "headless" : "offscreen");
        if (screenshot.empty()) return -1;
        visible = false;
    }
    if (!visible && !WindowRunner::Available(&why, true)) {
        std::printf("%s: running headless, screenshot not written\n", why.c_str());
        return -1;
    }

    WindowRunOptions o;
    o.offscreen = !visible;
    o.seconds = run.seconds;
    o.screenshot = screenshot;
    // On screen frames follow the display; offscreen runs go as fast as they
    // draw (still on the virtual clock) unless asked to keep to the wall clock.
    o.pacing = visible || run.realtime ? FramePacing::Display : FramePacing::Unpaced;
    if (!visible) o.frameSeconds = run.frameSeconds;
    o.afterFrame = run.afterFrame;
    if (!visible) AudioDevice::UseNull();

    WindowRunner window(o);
    if (!window.Open(&why)) {
        std::printf("%s: running headless\n", why.c_str());
        return -1;
    }
    long frames = window.Run();
    if (!screenshot.empty())
        std::printf("screenshot: %s (%d x %d)\n", screenshot.c_str(), window.drawableWidth(),
                    window.drawableHeight());
    window.Close();
    return frames;
}

// Sanitised builds: the leak checker ignores what Mesa keeps until exit.
#include "Engine/Platform/MesaLeakSuppressions.h"
