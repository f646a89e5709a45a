#pragma once
// The windowed side of tank-race: a visible window when a display exists and
// --headless is not given; SDL's offscreen GL window when a screenshot is
// asked for without a display (so the picture is real); otherwise headless.
#include <string>

#include "Engine/Core/HeadlessRunner.h"

// Runs the loaded scene in a window (or offscreen). Returns the frames run, or
// -1 when the run should be headless instead (one line has said why).
long RunWindowed(bool headless, const std::string& screenshot, const engine::HeadlessRunOptions& run);
