/*
 * Drives a FloatTimeCounter by hand, passing each time step to IsReachSus, which adds it and
 * returns true on the call that reaches the limit. Launch has to come first, since an inactive
 * counter ignores the steps.
 */
#include <gtest/gtest.h>

#include "TessorCode/Timer/FloatTimeCounter.h"

using Tessor::FloatTimeCounter;
using State = FloatTimeCounter::CounterState;

TEST(FloatTimeCounterTest, OneShotCompletesOnceThenReportsNone) {
    int done = 0;
    FloatTimeCounter c(1.0f, [&] { ++done; });
    EXPECT_FALSE(c.isActive);
    // This step is not added: after Launch two more steps of 0.5 are needed to reach 1.0.
    EXPECT_FALSE(c.IsReachSus(0.5f));  // not launched
    c.Launch();
    EXPECT_TRUE(c.IsRun());
    EXPECT_FALSE(c.IsReachSus(0.5f));
    EXPECT_TRUE(c.IsReachSus(0.5f));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(c.state, State::Complete);
    EXPECT_FALSE(c.IsReachSus(0.5f));
    EXPECT_EQ(c.state, State::None);
    EXPECT_EQ(done, 1);
}

TEST(FloatTimeCounterTest, FirstNoCounterCompletesAtOnceThenLoops) {
    int done = 0;
    FloatTimeCounter c(
        1.0f, [&] { ++done; }, true, true);
    c.Launch();
    EXPECT_FALSE(c.isFirstNoCounter);
    EXPECT_TRUE(c.IsReachSus(0.1f));
    std::vector<bool> reached;
    // The immediate completion counts as one, and each pair of 0.5 steps fills the limit of 1.0
    // again, which makes done 3.
    for (int i = 0; i < 4; ++i) reached.push_back(c.IsReachSus(0.5f));
    EXPECT_EQ(reached, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(done, 3);
    EXPECT_TRUE(c.isActive);
}

TEST(FloatTimeCounterTest, LaunchDoesNotRestartReclockDoes) {
    FloatTimeCounter c(1.0f, nullptr);
    c.Launch();
    c.IsReachSus(0.6f);
    // Launching a running counter keeps its 0.6 seconds; Reclock sets them to zero and leaves it
    // active.
    c.Launch();
    EXPECT_FLOAT_EQ(c.GetPassTime(), 0.6f);
    c.Reclock();
    EXPECT_FLOAT_EQ(c.GetPassTime(), 0.0f);
    EXPECT_TRUE(c.isActive);
}

TEST(FloatTimeCounterTest, FinishAndInvalid) {
    int done = 0;
    FloatTimeCounter c(1.0f, [&] { ++done; });
    c.Finish();  // inactive: no call back
    EXPECT_EQ(done, 0);
    c.Launch();
    c.IsReachSus(0.3f);
    c.Finish();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(c.state, State::Complete);
    EXPECT_FALSE(c.isActive);
    c.Launch();
    c.IsReachSus(0.3f);
    c.Invalid();
    EXPECT_FALSE(c.isActive);
    // Invalid clears the time and isActive but leaves state at Run, so state alone does not tell
    // whether the counter is running.
    EXPECT_EQ(c.state, State::Run);
    EXPECT_FLOAT_EQ(c.GetPassTime(), 0.0f);
}

TEST(FloatTimeCounterTest, OnUpdateSeesTheCounterBeforeTheTimeIsAdded) {
    std::vector<float> seen;
    FloatTimeCounter c(1.0f, nullptr);
    c.onUpdate = [&](FloatTimeCounter& self) { seen.push_back(self.timeCounter); };
    c.Launch();
    c.IsReachSus(0.25f);
    c.IsReachSus(0.25f);
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.25f}));
}
