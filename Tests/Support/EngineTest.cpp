#include "Tests/Support/EngineTest.h"

#include "Engine/Core/Random.h"

namespace engine::test {

void EngineTest::SetUp() {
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
    float end = Time::time() + seconds - frameSeconds * 0.5f;
    while (Time::time() < end) PlayerLoop::Step(frameSeconds);
}

}  // namespace engine::test
