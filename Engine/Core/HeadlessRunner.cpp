#include "Engine/Core/HeadlessRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "Engine/Core/Application.h"
#include "Engine/Core/CallOut.h"
#include "Engine/Core/PlayerLoop.h"

namespace engine {

long HeadlessRunner::Run(const HeadlessRunOptions& options) {
    using Clock = std::chrono::steady_clock;
    const float step = options.frameSeconds > 0.0f ? options.frameSeconds : 1.0f / 60.0f;
    const auto start = Clock::now();
    // The run's length in whole frames: summing frame steps on the clock drifts
    // and would end a frame early or late.
    const long total =
        options.seconds > 0.0f ? std::max(1L, std::lround(static_cast<double>(options.seconds) / step)) : 0;
    long frames = 0;
    Application::SetPlaying(true);
    while (!Application::quitRequested()) {
        if (total > 0 && frames >= total) break;
        PlayerLoop::Step(step);
        ++frames;
        if (options.afterFrame && !AskAfterFrame("HeadlessRunner.afterFrame", options.afterFrame)) break;
        if (options.realtime) {
            std::this_thread::sleep_until(start +
                                          std::chrono::duration<double>(frames * static_cast<double>(step)));
        }
    }
    return frames;
}

}  // namespace engine
