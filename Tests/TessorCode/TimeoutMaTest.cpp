/*
 * Steps the clock in small frames and checks how long TimeoutMa keeps a name locked. Asking
 * changes state: the first query for an unknown name passes and starts its window, and so does the
 * first query after a window ends.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Time.h"
#include "TessorCode/Timer/GameSpeedMB.h"
#include "TessorCode/Timer/TimeoutMa.h"
#include "Tests/Support/EngineTest.h"

using namespace Tessor;

class TimeoutMaTest : public engine::test::EngineTest {};

TEST_F(TimeoutMaTest, NamePassesThenLocksForHalfASecondOfPhysicsTime) {
    TimeoutMa* t = TimeoutMa::I();
    EXPECT_EQ(t->gameObject()->name(), "TimeoutMa");
    EXPECT_FALSE(t->IsLock("fire"));
    int lockedSteps = 0;
    // 0.02 s physics steps: locked while elapsed <= 0.5 s.
    for (int i = 0; i < 40 && t->IsLock("fire"); ++i) {
        ++lockedSteps;
        Step(1, 0.02f);
    }
    // Queries at 0.00, 0.02 up to 0.50 s are locked, which makes 26; the one at 0.52 s passes and
    // ends the loop.
    EXPECT_EQ(lockedSteps, 26);
    EXPECT_TRUE(t->IsLock("fire"));  // a new window began
}

TEST_F(TimeoutMaTest, CustomDurationAndTimeScale) {
    TimeoutMa* t = TimeoutMa::I();
    t->SetLockInfo("jump", {0.1, 0.0});
    EXPECT_TRUE(t->IsLock("jump"));
    auto* speed = engine::SceneObject::Create("Speed")->AddComponent<GameSpeedMB>();
    speed->speed = 0.5f;
    speed->ApplySpeed();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    Step(10, 0.02f);  // 0.1 s of game time: five physics steps
    EXPECT_TRUE(t->IsLock("jump"));
    // At half speed this adds 0.04 s, taking the elapsed time from 0.1 to 0.14 s, past the limit.
    Step(4, 0.02f);
    EXPECT_FALSE(t->IsLock("jump"));
}
