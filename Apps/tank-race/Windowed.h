#pragma once
// The windowed side of tank-race: a visible window when a display exists and
// --headless is not given; SDL's offscreen GL window when a screenshot is
// asked for without a display (so the picture is real); otherwise headless.
#include <string>

#include "Engine/Core/HeadlessRunner.h"

struct WindowedResult {
    // Frames run, or -1 when the run should be headless instead (one line has said why).
    long frames = -1;
    // A screenshot was asked for and could not be written (an error line said why).
    bool screenshotFailed = false;
};

// Whether this run will have a visible window: not --headless, and a display exists.
bool WantsWindow(bool headless);

// Runs the loaded scene in a window (or offscreen) of `width` x `height` pixels.
WindowedResult RunWindowed(bool headless, const std::string& screenshot,
                           const engine::HeadlessRunOptions& run, int width = 720, int height = 1280);
