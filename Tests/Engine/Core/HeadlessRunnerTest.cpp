#include <gtest/gtest.h>

#include "Engine/Core/Application.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/LogCapture.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Tests/Support/HostileCallbacks.h"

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

namespace {
using engine::test::Hostile;
class AfterFrameHostileTest : public ::testing::TestWithParam<Hostile> {};
}  // namespace

// The hook asked after each frame turns hostile on the third frame: it replaces
// or clears its own slot (freeing the closure that is running), destroys its
// own object or throws. Its closure stays readable, a throw is logged once and
// stops the run, and the runner runs again afterwards.
TEST_P(AfterFrameHostileTest, HookOfTheThirdFrame) {
    const Hostile h = GetParam();
    LogCapture log(true);
    Ref<SceneObject> host(SceneObject::Create("Hook"));
    HeadlessRunOptions o;
    o.frameSeconds = 0.1f;
    o.seconds = 1.0f;  // ten frames
    long calls = 0;
    const std::string label(64, 'x');  // on the heap, inside the closure
    o.afterFrame = [&o, &calls, &host, label, h] {
        if (++calls == 3) {
            switch (h) {
                case Hostile::ReplaceSelf:
                    o.afterFrame = [&calls] { return ++calls > 0; };
                    break;
                case Hostile::ReenterClear:
                    o.afterFrame = nullptr;
                    break;
                case Hostile::DestroySelf:
                    engine::test::DestroyNowIfAlive(host);
                    break;
                default:
                    engine::test::ThrowIfAsked(h);
            }
        }
        return label.size() == 64;  // reads the closure after the hostile act
    };
    const long frames = HeadlessRunner::Run(o);
    if (engine::test::Throws(h)) {
        EXPECT_EQ(frames, 3);
        EXPECT_EQ(log.Count(LogType::Exception), 1);
        EXPECT_TRUE(log.Contains("HeadlessRunner.afterFrame", LogType::Exception));
    } else {
        EXPECT_EQ(frames, 10);
        EXPECT_EQ(calls, h == Hostile::ReenterClear ? 3 : 10);
        EXPECT_EQ(log.Count(LogType::Exception), 0);
    }
    EXPECT_FALSE(host && h == Hostile::DestroySelf);
    HeadlessRunOptions again;
    again.frameSeconds = 0.1f;
    again.seconds = 0.5f;
    EXPECT_EQ(HeadlessRunner::Run(again), 5);
    engine::test::DestroyNowIfAlive(host);
    PlayerLoop::Shutdown();
}

INSTANTIATE_TEST_SUITE_P(Hostile, AfterFrameHostileTest,
                         ::testing::Values(Hostile::DestroySelf, Hostile::ReenterClear, Hostile::ReplaceSelf,
                                           Hostile::ThrowStd, Hostile::ThrowOther),
                         engine::test::HostileParamName);
