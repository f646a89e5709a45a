/*
 * Drives a float timer by hand, one IsReachSus call per time step, and checks the results, the
 * callbacks and the state left behind. Time is ignored until Launch; after that a step calls
 * onUpdate, adds its time and, on meeting the interval, calls onComplete. The hostile cases put
 * the counter inside a component and let those callbacks destroy, replace, clear or re-enter it,
 * or throw, so the owner may be gone when the step returns.
 */
#include <gtest/gtest.h>

#include "Engine/Core/Behaviour.h"
#include "TessorCode/Timer/FloatTimeCounter.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"

using Tessor::FloatTimeCounter;
using State = FloatTimeCounter::CounterState;

TEST(FloatTimeCounterTest, OneShotCompletesOnceThenReportsNone) {
    int done = 0;
    FloatTimeCounter c(1.0f, [&] { ++done; });
    EXPECT_FALSE(c.isActive);
    EXPECT_FALSE(c.IsReachSus(0.5f));  // not launched
    c.Launch();
    EXPECT_TRUE(c.IsRun());
    EXPECT_FALSE(c.IsReachSus(0.5f));
    // The two halves add up to exactly 1.0, and meeting the interval counts as reaching it.
    // Complete lasts until the next call, which returns false and moves the state to None.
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
    // Launch has used up the flag, so this step completes after only 0.1 of 1.0. Looping then
    // takes two half steps per round, which brings done to 1 + 2 = 3.
    EXPECT_TRUE(c.IsReachSus(0.1f));
    std::vector<bool> reached;
    for (int i = 0; i < 4; ++i) reached.push_back(c.IsReachSus(0.5f));
    EXPECT_EQ(reached, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(done, 3);
    EXPECT_TRUE(c.isActive);
}

TEST(FloatTimeCounterTest, LaunchDoesNotRestartReclockDoes) {
    FloatTimeCounter c(1.0f, nullptr);
    c.Launch();
    c.IsReachSus(0.6f);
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
    // Finishing early, at 0.3 of 1.0, still runs the callback and ends in Complete. Invalid below
    // also stops the counter but leaves state at Run, so state alone does not show that it is
    // counting.
    c.Finish();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(c.state, State::Complete);
    EXPECT_FALSE(c.isActive);
    c.Launch();
    c.IsReachSus(0.3f);
    c.Invalid();
    EXPECT_FALSE(c.isActive);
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

namespace {
using engine::test::Hostile;

// A behaviour that keeps a counter, as game code does.
struct CounterOwner : engine::Behaviour {
    FloatTimeCounter counter;
};

class FloatTimeCounterHostileTest : public engine::test::EngineTest,
                                    public ::testing::WithParamInterface<Hostile> {};
}  // namespace

// Each hostile action from onUpdate and from onComplete of a looping counter,
// advanced from outside any call-out.
TEST_P(FloatTimeCounterHostileTest, CallbacksOfACounterOwnedByABehaviour) {
    for (int fromComplete = 0; fromComplete < 2; ++fromComplete) {
        auto* go = engine::SceneObject::Create("Owner");
        auto* owner = go->AddComponent<CounterOwner>();
        // DestroyHost and DestroySelf leave the raw owner pointer dangling. This Ref then turns
        // false, and the code after the step asks it before using owner or go.
        engine::Ref<CounterOwner> ownerRef(owner);
        std::string label(64, 'c');  // lives on the heap inside the closure
        std::string seen;
        int otherCalls = 0;
        // The label is captured by copy so that the closure owns heap memory, and it is read only
        // after the action, when a closure freed too early would show.
        std::function<void()> act = [&, label] {
            switch (GetParam()) {
                case Hostile::DestroyHost:
                    engine::Object::DestroyImmediate(go);
                    break;
                case Hostile::DestroySelf:
                    engine::Object::DestroyImmediate(owner);
                    break;
                case Hostile::ReplaceSelf:
                    owner->counter = FloatTimeCounter(5.0f, [&] { ++otherCalls; });
                    break;
                case Hostile::ReenterClear:
                    owner->counter.onComplete = nullptr;
                    owner->counter.onUpdate = nullptr;
                    break;
                case Hostile::Recurse:
                    // A zero step adds no time yet enters the callbacks again, so the nesting has
                    // no end of its own; the counter has to stop it and log the re-entry.
                    owner->counter.IsReachSus(0.0f);
                    break;
                default:
                    engine::test::ThrowIfAsked(GetParam());
            }
            seen = label;  // the running closure is still whole
        };
        owner->counter = FloatTimeCounter(0.5f, nullptr, false, true);
        if (fromComplete) {
            owner->counter.onComplete = act;
        } else {
            owner->counter.onUpdate = [&act](FloatTimeCounter&) { act(); };
        }
        owner->counter.Launch();
        owner->counter.IsReachSus(0.5f);
        // A throw leaves act before seen is set, so these cases look for the log entry naming the
        // callback. The exception must not escape IsReachSus, or the test would fail.
        if (engine::test::Throws(GetParam())) {
            EXPECT_TRUE(
                log->Contains(fromComplete ? "FloatTimeCounter.onComplete" : "FloatTimeCounter.onUpdate"));
        } else {
            EXPECT_EQ(seen, label);
        }
        if (GetParam() == Hostile::Recurse) {
            EXPECT_TRUE(log->Contains("FloatTimeCounter.IsReachSus: callbacks re-entered"));
        }
        if (ownerRef) {
            // Still usable: a fresh counter runs.
            int done = 0;
            owner->counter = FloatTimeCounter(0.25f, [&] { ++done; });
            owner->counter.Launch();
            EXPECT_TRUE(owner->counter.IsReachSus(0.25f));
            EXPECT_EQ(done, 1);
        }
        engine::Object::DestroyImmediate(ownerRef ? go : nullptr);
        EXPECT_EQ(otherCalls, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, FloatTimeCounterHostileTest,
                         ::testing::Values(Hostile::DestroyHost, Hostile::DestroySelf, Hostile::ReplaceSelf,
                                           Hostile::ReenterClear, Hostile::Recurse, Hostile::ThrowStd,
                                           Hostile::ThrowOther),
                         engine::test::HostileParamName);
