#include "Engine/Core/HeadlessRunner.h"

#include <chrono>
#include <thread>

#include "Engine/Core/Application.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Time.h"

namespace engine {

long HeadlessRunner::Run(const HeadlessRunOptions& options) {
    using Clock = std::chrono::steady_clock;
    const float step = options.frameSeconds > 0.0f ? options.frameSeconds : 1.0f / 60.0f;
    const auto start = Clock::now();
    const double endAt = Time::unscaledTimeAsDouble() + (options.seconds > 0.0f ? options.seconds : 0.0f);
    long frames = 0;
    Application::SetPlaying(true);
    while (!Application::quitRequested()) {
        if (options.seconds > 0.0f && Time::unscaledTimeAsDouble() + step * 0.5 > endAt) break;
        PlayerLoop::Step(step);
        ++frames;
        if (options.afterFrame && !options.afterFrame()) break;
        if (options.realtime) {
            std::this_thread::sleep_until(start +
                                          std::chrono::duration<double>(frames * static_cast<double>(step)));
        }
    }
    return frames;
}

}  // namespace engine
