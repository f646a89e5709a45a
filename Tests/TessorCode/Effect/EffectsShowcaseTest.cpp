#include <gtest/gtest.h>

#include "Engine/Animation/Animator.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Serialize/SceneManager.h"
#include "TessorCode/Effect/EffectMa.h"
#include "TessorCode/Effect/EffectShowcaseMB.h"
#include "TessorCode/Effect/EffectUnitMB.h"
#include "TessorCode/Pool/PoolMa.h"
#include "Tests/Support/EngineTest.h"

using namespace Tessor;

class EffectsShowcaseTest : public engine::test::EngineTest {
protected:
    void TearDown() override {
        PoolMa::Clear();
        EngineTest::TearDown();
    }
};

// The scene of the project's Assets folder (TANK_DATA), run headless.
TEST_F(EffectsShowcaseTest, PlaysPooledEffectsOfEveryTypeAndRaisesGateEvents) {
    ASSERT_NE(engine::SceneManager::LoadScene("EffectsShowcase"), nullptr);
    auto* show = engine::SceneObject::FindObjectOfType<EffectShowcaseMB>();
    ASSERT_NE(show, nullptr);
    StepSeconds(6.9f);  // between rounds: the bursts of 5 s and the bolts of 6 s are back in their pools
    EXPECT_EQ(log->Count(engine::LogType::Error) + log->Count(engine::LogType::Exception), 0);
    EXPECT_GE(show->rounds, 6);
    // Every bolt but those of the last round arrived and went back to its pool.
    EXPECT_GE(show->arrivals, 2 * (show->rounds - 1));
    EXPECT_GT(EffectMa::PooledCount("Prefabs/FX/ShowcaseBurst"), 0);
    EXPECT_GT(EffectMa::PooledCount("Prefabs/FX/ShowcaseBolt"), 0);
    // The pools stay small: copies are reused, not made afresh every round.
    const auto copies = engine::SceneObject::FindObjectsOfType<EffectUnitMB>(true).size();
    EXPECT_GT(copies, 0u);
    EXPECT_LE(copies, 12u) << "made for " << 5 * show->rounds << " plays";
    // The gate's clip event at the top of each 2 s loop, the hook's entry and once-per-entry events.
    EXPECT_EQ(show->animaEvents, 3);
    EXPECT_EQ(show->lastAnimaEvent, "gate-top");
    EXPECT_EQ(show->stateEvents, 2);
    EXPECT_EQ(show->lastStateEvent, "gate-looped");
}
