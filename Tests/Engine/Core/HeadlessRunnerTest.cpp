#include <gtest/gtest.h>

#include "Engine/Core/Application.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Time.h"

using namespace engine;

// A run of S seconds is round(S / step) frames: summing float frame steps on
// the clock would end a long run a frame early.
TEST(HeadlessRunnerTest, RunsWholeFramesForTheSecondsAsked) {
    struct Case {
        float seconds;
        float step;
        long frames;
    };
    const Case cases[] = {{120.0f, 1.0f / 60.0f, 7200},
                          {600.0f, 1.0f / 60.0f, 36000},
                          {1.0f, 0.1f, 10},
                          {0.001f, 1.0f / 60.0f, 1}};
    for (const Case& c : cases) {
        HeadlessRunOptions o;
        o.seconds = c.seconds;
        o.frameSeconds = c.step;
        long calls = 0;
        o.afterFrame = [&] { return ++calls > 0; };
        EXPECT_EQ(HeadlessRunner::Run(o), c.frames) << c.seconds;
        EXPECT_EQ(calls, c.frames);
    }
    // Without a length the run ends when asked to.
    HeadlessRunOptions o;
    long calls = 0;
    o.afterFrame = [&] { return ++calls < 5; };
    EXPECT_EQ(HeadlessRunner::Run(o), 5);
    PlayerLoop::Shutdown();
}
