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

#if defined(__SANITIZE_ADDRESS__)
// Sanitised builds: Mesa's GL driver keeps a few small allocations alive until
// the process ends. The driver is kept resident so the leak checker can name
// it, and what is not the game's is ignored (see the platform tests too).
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:kms_swrast_dri.so\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\n";
}

namespace {
const bool kDriverResident = [] {
    for (const char* path :
         {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
        dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    return true;
}();
}  // namespace
#endif
