/*
 * Runs particle systems on a simulated clock and checks how many particles exist, how the play
 * state changes and when it all ends. Make builds a system with known timing and keeps it in the
 * fixture's ps. A test then adjusts the modules, calls Play and advances time with Step or
 * StepSeconds before it looks at the counts. Emission happens while time advances, so counts are
 * read after stepping.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Engine/Render/ParticleSystem.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

class ParticleSystemTest : public engine::test::EngineTest {
protected:
    // Turns playOnAwake off so that the clock starts at the test's own Play call. Calling it again
    // creates a new object and repoints ps; the previous one is not destroyed here.
    ParticleSystem* Make(float duration, float lifetime, bool loop, float rate) {
        ps = SceneObject::Create("FX")->AddComponent<ParticleSystem>();
        ps->main().duration = duration;
        ps->main().startLifetime = lifetime;
        ps->main().loop = loop;
        ps->main().playOnAwake = false;
        ps->emission().rateOverTime = rate;
        return ps;
    }
    ParticleSystem* ps = nullptr;
};

// The lifetime of 10 s outlasts the test, so no particle dies and the live count equals rate times
// time: 10 x 1.5 = 15.
TEST_F(ParticleSystemTest, EmitsTenPerSecondAtRateTen) {
    Make(5, 10, true, 10);
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    StepSeconds(1.0f);
    EXPECT_EQ(ps->particleCount(), 10);
    StepSeconds(0.5f);
    EXPECT_EQ(ps->particleCount(), 15);
}

// Emission runs from 0.25 s to 1.25 s and makes 20 x 1 = 20 particles. The last ones live 0.5 s
// more, to about 1.75 s, and the system counts as playing until they are gone.
TEST_F(ParticleSystemTest, NonLoopingStopsAfterDurationPlusLifetime) {
    Make(1.0f, 0.5f, false, 20);
    ps->main().startDelay = 0.25f;
    ps->Play();
    StepSeconds(0.2f);
    EXPECT_EQ(ps->particleCount(), 0);  // still in the delay
    StepSeconds(1.1f);                  // 1.3 s: emitting ended at 0.25 + 1
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0);
    StepSeconds(0.3f);  // 1.6 s: the last particles (born at 1.25) still live
    EXPECT_TRUE(ps->isPlaying());
    StepSeconds(0.3f);  // 1.9 s: past 0.25 + 1 + 0.5
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(ps->totalEmitted(), 20);
}

TEST_F(ParticleSystemTest, LoopingKeepsPlayingAndWrapsItsClock) {
    Make(1.0f, 0.3f, true, 10);
    ps->Play();
    StepSeconds(3.5f);
    EXPECT_TRUE(ps->isPlaying());
    // 3.5 s on a 1 s loop leaves the clock at 0.5, while the emitted total runs on across loops:
    // 3.5 x 10 = 35.
    EXPECT_NEAR(ps->time(), 0.5f, 0.02f);
    EXPECT_EQ(ps->totalEmitted(), 35);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isStopped());  // particles still fade out
    // Longer than the 0.3 s lifetime, so the last particle has died by then.
    StepSeconds(0.5f);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, BurstsPauseAndChildren) {
    Make(2.0f, 5.0f, false, 0);
    ps->emission().SetBursts({ParticleSystem::Burst(0.0f, 7), ParticleSystem::Burst(1.0f, 3)});
    auto* child = SceneObject::Create("Child", ps->transform())->AddComponent<ParticleSystem>();
    child->main().playOnAwake = false;
    child->emission().rateOverTime = 0;
    ps->Play();
    EXPECT_TRUE(child->isPlaying());
    // The burst at time 0 fires during the first step, not inside Play.
    Step(1);
    EXPECT_EQ(ps->particleCount(), 7);
    ps->Pause();
    StepSeconds(2.0f);
    EXPECT_EQ(ps->particleCount(), 7);
    EXPECT_TRUE(ps->isPaused());
    ps->Play();
    // The pause froze the clock near 0, so 1.1 s more passes the second burst at 1.0: 7 + 3 = 10.
    // With a 5 s lifetime the first seven are still alive.
    StepSeconds(1.1f);
    EXPECT_EQ(ps->particleCount(), 10);
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_TRUE(child->isStopped());
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsAtTheFirstFrameAndParticlesMove) {
    ps = SceneObject::Create("FX")->AddComponent<ParticleSystem>();
    ps->main().startSpeed = 2.0f;
    ps->shape().shapeType = ParticleSystemShapeType::Sphere;
    // With no radius the particles start at the centre, so distance is simply speed times age.
    ps->shape().radius = 0.0f;
    EXPECT_FALSE(ps->isPlaying());
    Step(1);
    EXPECT_TRUE(ps->isPlaying());
    StepSeconds(0.5f);
    ASSERT_GT(ps->particleCount(), 0);
    const Particle& first = ps->particles().front();
    EXPECT_NEAR(first.position.magnitude(), 2.0f * first.age, 0.05f);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsTheCount) {
    Make(5, 10, true, 1000);
    ps->main().maxParticles = 25;
    ps->Play();
    StepSeconds(1.0f);
    EXPECT_EQ(ps->particleCount(), 25);
}

// Burst counts from files span the whole int range: the count is drawn without
// overflow, and a burst of two billion fills the system up to its cap at once.
TEST_F(ParticleSystemTest, BurstCountsAcrossTheIntRangeDrawWithinTheirBounds) {
    const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // An expected count of -1 marks a range whose draw cannot be predicted; there the test checks
    // just the cap. A negative count emits nothing.
    struct Case {
        int minCount, maxCount, expected;
    } cases[] = {{0, hi, 100}, {lo, hi, -1}, {hi, hi, 100}, {lo, lo, 0}, {5, 5, 5}};
    for (const Case& c : cases) {
        Make(5, 10, false, 0);
        ps->main().maxParticles = 100;
        ps->emission().SetBursts({ParticleSystem::Burst(0.0f, c.minCount, c.maxCount, 1, 1.0f)});
        ps->Play();
        StepSeconds(0.1f);
        if (c.expected >= 0) {
            EXPECT_EQ(ps->particleCount(), c.expected) << c.minCount << ".." << c.maxCount;
        } else {
            EXPECT_LE(ps->particleCount(), 100);
        }
        Object::DestroyImmediate(ps->gameObject());
    }
}
