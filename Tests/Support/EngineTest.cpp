/*
 * Gives each test a freshly reset player loop, a fixed random seed and its own captured log, moves
 * time in frames of a chosen length, and keeps stored settings in a temp folder named after the
 * process.
 */
#include "Tests/Support/EngineTest.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Engine/Core/Prefs.h"
#include "Engine/Core/Random.h"

namespace engine::test {

namespace {
// Stored settings and persistent files of a test process stay in its own temp folder.
void UsePrivateFolders() {
    static bool done = false;
    if (done) return;
    done = true;
    auto dir = std::filesystem::temp_directory_path() / ("tank-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    setenv("TANK_PERSISTENT_DIR", (dir / "persistent").c_str(), 1);
    Prefs::SetFilePath((dir / "prefs.json").string());
}
}  // namespace

void EngineTest::SetUp() {
    UsePrivateFolders();
    PlayerLoop::Reset();
    Time::set_fixedDeltaTime(0.02f);
    Random::InitState(1);
    log = std::make_unique<LogCapture>();
    scene = SceneRegistry::Create("Test");
}

void EngineTest::TearDown() {
    PlayerLoop::Reset();
    log.reset();
}

void EngineTest::Step(int frames, float frameSeconds) { PlayerLoop::Run(frames, frameSeconds); }

void EngineTest::StepSeconds(float seconds, float frameSeconds) {
    // Half a frame is taken off so that rounding cannot add one: 0.5 s in frames of 0.02 s gives
    // an end of 0.49 and stops after 25 frames.
    float end = Time::time() + seconds - frameSeconds * 0.5f;
    while (Time::time() < end) PlayerLoop::Step(frameSeconds);
}

}  // namespace engine::test
