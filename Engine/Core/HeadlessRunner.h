#pragma once
// Runs the frame loop without a window: fixed frame steps on the virtual clock,
// as fast as the CPU allows, or paced to the wall clock.
#include <functional>

namespace engine {

// How a headless run steps: frame length, length of the run, pacing.
struct HeadlessRunOptions {
    float frameSeconds = 1.0f / 60.0f;
    // Simulated seconds to run (round(seconds / frameSeconds) frames, at least one);
    // zero or less runs until Application::Quit().
    float seconds = 0.0f;
    // Pace frames to the wall clock.
    bool realtime = false;
    // Called after every frame; returning false stops the run.
    std::function<bool()> afterFrame;
};

// Runs the frame loop without a window on the virtual clock.
class HeadlessRunner {
public:
    // Returns the number of frames run. Does not shut the engine down.
    static long Run(const HeadlessRunOptions& options);
};

}  // namespace engine
