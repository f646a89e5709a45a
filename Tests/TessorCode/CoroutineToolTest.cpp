#include <gtest/gtest.h>

#include "Engine/Core/AsyncOperation.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "TessorCode/Coroutine/CoroutineTool.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"

using namespace Tessor;

namespace {

// Goes through I() on every call rather than keeping a pointer, because several tests destroy the
// tool and the next call has to reach its replacement.
class CoroutineToolTest : public engine::test::EngineTest {
protected:
    CoroutineTool* tool() { return CoroutineTool::I(); }
};

// Never finishes by itself. It counts before it suspends, and n must stay alive for as long as the
// routine can be resumed.
engine::Routine CountFrames(int* n) {
    for (;;) {
        ++*n;
        co_await engine::NextFrame{};
    }
}

}  // namespace

TEST_F(CoroutineToolTest, MadeOnFirstUseKeptAcrossLoadsAndRemadeWhenDestroyed) {
    CoroutineTool* t = tool();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->gameObject()->name(), "CoroutineProvider");
    EXPECT_EQ(CoroutineTool::I(), t);
    EXPECT_NE(t->gameObject()->scene(), scene);  // moved to the scene that survives loads
    engine::Object::DestroyImmediate(t->gameObject());
    // A new object may land on the freed address, so comparing it with t would prove nothing; its
    // existence and its name are checked instead.
    CoroutineTool* again = CoroutineTool::I();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->gameObject()->name(), "CoroutineProvider");
}

TEST_F(CoroutineToolTest, TimedWaitFiresOnTheExpectedPass) {
    struct Case {
        float wait, frame;
        int firesOnPass;
    };
    // 0.5 s at 0.125 s frames: exactly 0 after the fourth pass. At 0.1 s frames
    // rounding leaves a tiny rest after five passes, so the sixth fires.
    for (Case c : {Case{0.5f, 0.125f, 4}, Case{0.5f, 0.1f, 6}, Case{0.0f, 0.1f, 1}}) {
        int fired = 0, firedOn = -1;
        tool()->AddWait([&] { ++fired; }, c.wait);
        // Eight passes go beyond the latest expected one, the sixth, so a wait that fired twice
        // would show in fired.
        for (int pass = 1; pass <= 8; ++pass) {
            Step(1, c.frame);
            if (fired && firedOn < 0) firedOn = pass;
        }
        EXPECT_EQ(fired, 1) << c.wait << " @ " << c.frame;
        EXPECT_EQ(firedOn, c.firesOnPass) << c.wait << " @ " << c.frame;
    }
}

TEST_F(CoroutineToolTest, SameCallbackTwiceFiresTwice) {
    int fired = 0;
    // One function object is used for both calls: AddWait does not merge equal callbacks, and each
    // call gets its own key.
    std::function<void()> f = [&] { ++fired; };
    int32_t k1 = tool()->AddWait(f, 0.2f);
    int32_t k2 = tool()->AddWait(f, 0.2f);
    EXPECT_NE(k1, k2);
    Step(5, 0.1f);
    EXPECT_EQ(fired, 2);
}

TEST_F(CoroutineToolTest, ConditionalWaitSucceedsOrFails) {
    int ok = 0, fail = 0;
    bool cond = false;
    tool()->AddWait(
        7, [&] { ++ok; }, [&] { ++fail; }, [&] { return cond; }, 1.0f);
    // Had this replaced the first wait or run beside it, ok would gain 100. The check for exactly
    // 1 therefore proves that it was dropped.
    tool()->AddWait(
        7, [&] { ok += 100; }, nullptr, nullptr, 1.0f);  // same key, same frame: ignored
    StepSeconds(0.4f, 0.1f);
    cond = true;
    Step(1, 0.1f);
    EXPECT_EQ(ok, 1);
    // Two more seconds take the clock well past the limit of 1 s, so a wait that had already
    // succeeded but was still listed would now run its failure callback.
    Step(20, 0.1f);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(fail, 0);

    int ok2 = 0, fail2 = 0, passes = 0;
    // The condition never holds, so the limit decides: 0.5 s at 0.125 s a frame is used up on pass
    // 4.
    tool()->AddWait(
        8, [&] { ++ok2; }, [&] { ++fail2; }, [&] { return false; }, 0.5f);
    while (!fail2 && passes < 20) {
        Step(1, 0.125f);
        ++passes;
    }
    EXPECT_EQ(fail2, 1);
    EXPECT_EQ(ok2, 0);
    EXPECT_EQ(passes, 4);
    EXPECT_EQ(tool()->runningWaitCount(), 0u);
}

TEST_F(CoroutineToolTest, ConditionHoldingAsTimeRunsOutCountsAsSuccess) {
    int ok = 0, fail = 0, passes = 0;
    // The condition holds only on its second evaluation, and two frames of 0.1 s also use up the
    // 0.2 s. Both endings fall due in the same pass, and the condition has to win.
    tool()->AddWait(
        9, [&] { ++ok; }, [&] { ++fail; }, [&] { return ++passes == 2; }, 0.2f);
    Step(4, 0.1f);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(fail, 0);
}

TEST_F(CoroutineToolTest, WaitsAddedByACallbackStartNextFrame) {
    int inner = 0;
    // Both waits last 0 s. If the pass also served waits added while it runs, inner would be 1
    // after the first Step, and a callback that kept adding such waits could hold the frame
    // forever.
    tool()->AddWait([&] { tool()->AddWait([&] { ++inner; }, 0.0f); }, 0.0f);
    Step(1, 0.1f);
    EXPECT_EQ(inner, 0);
    Step(1, 0.1f);
    EXPECT_EQ(inner, 1);
}

TEST_F(CoroutineToolTest, AnyThrownValueLeavesTheOtherWaitsRunningAndRunsNothingTwice) {
    struct Case {
        const char* what;
        std::function<void()> raise;
    };
    const Case cases[] = {
        {"std::exception", [] { throw std::runtime_error("bad wait"); }},
        {"int", [] { throw 42; }},
        {"text", [] { throw "bad"; }},
    };
    for (const Case& c : cases) {
        int thrown = 0, other = 0, later = 0, failedCond = 0;
        tool()->AddWait(
            [&] {
                ++thrown;
                c.raise();
            },
            0.1f);
        tool()->AddWait([&] { ++other; }, 0.1f);
        // A condition that always throws ends as a time-out, like one that never holds.
        tool()->AddWait(
            77, nullptr, [&] { ++failedCond; },
            [&]() -> bool {
                c.raise();
                return false;
            },
            0.3f);
        Step(4, 0.1f);
        tool()->AddWait([&] { ++later; }, 0.1f);
        Step(3, 0.1f);
        EXPECT_EQ(thrown, 1) << c.what;
        EXPECT_EQ(other, 1) << c.what;
        EXPECT_EQ(failedCond, 1) << c.what;
        EXPECT_EQ(later, 1) << c.what;
        EXPECT_EQ(tool()->runningWaitCount(), 0u) << c.what;
    }
    EXPECT_TRUE(log->Contains("bad wait", engine::LogType::Exception));
    EXPECT_TRUE(log->Contains("CoroutineTool.onComplete: a thrown value that is not an exception",
                              engine::LogType::Exception));
    EXPECT_TRUE(log->Contains("CoroutineTool.condition: a thrown value that is not an exception",
                              engine::LogType::Exception));
}

TEST_F(CoroutineToolTest, WaitCallbackThatDestroysTheToolEndsThePass) {
    // Several waits fire in one pass; the first to run destroys the tool at once.
    // The rest of the pass must not touch the freed lists (the sanitizer watches).
    int fired = 0;
    std::string tag(64, 'x');  // heap-held capture, freed with the callback if it were not moved out
    for (int i = 0; i < 4; ++i)
        tool()->AddWait(
            [&, tag] {
                ++fired;
                // Calling tool() after the destruction would make a new tool, so the check of
                // fired limits this to the first callback.
                if (tag.size() == 64 && fired == 1) engine::Object::DestroyImmediate(tool()->gameObject());
            },
            0.1f);
    tool()->AddWait(
        5, [&] { engine::Object::DestroyImmediate(tool()->gameObject()); }, nullptr, [] { return true; },
        1.0f);
    // The timed waits fall due on the first of these frames. The first callback destroys the tool
    // and the other three go with it, which leaves fired at 1.
    Step(2, 0.1f);
    EXPECT_EQ(fired, 1);
    // A fresh tool takes over.
    int after = 0;
    tool()->AddWait([&] { ++after; }, 0.1f);
    Step(2, 0.1f);
    EXPECT_EQ(after, 1);
}

namespace {

// A pending load whose engine request the test completes by hand.
struct Load {
    // Copies of the operation share one state: Request stores a copy in the request, and
    // completing this one is seen by the tool.
    engine::AsyncOperation<engine::Object*> op;
    VxResourceRequest Request(std::function<void(engine::Object*)> onComplete) const {
        VxResourceRequest r;
        r.request = op;
        r.onComplete = std::move(onComplete);
        return r;
    }
};

}  // namespace

TEST_F(CoroutineToolTest, PendingLoadCompletesOnTheNextPhysicsStep) {
    Load load;
    int delivered = 0;
    // A made-up non-null address that must not be dereferenced. It lets the test tell a delivered
    // nullptr from a callback that never ran.
    engine::Object* got = reinterpret_cast<engine::Object*>(1);
    tool()->AddVxResourceRequest(load.Request([&](engine::Object* o) {
        ++delivered;
        got = o;
    }));
    Step(2, 0.02f);
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(tool()->pendingLoadCount(), 1u);
    load.op.Complete(nullptr);  // found nothing: still completes, with an empty asset
    // Completing the operation does not run the callback; the tool delivers it when the next
    // physics step comes.
    EXPECT_EQ(delivered, 0);
    Step(1, 0.02f);
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(tool()->pendingLoadCount(), 0u);
    Step(3, 0.02f);
    EXPECT_EQ(delivered, 1);
}

TEST_F(CoroutineToolTest, NoPhysicsStepsNoCompletions) {
    Load a, b;
    a.op.Complete(nullptr);
    b.op.Complete(nullptr);
    int delivered = 0;
    tool()->AddVxResourceRequest(a.Request([&](engine::Object*) { ++delivered; }));
    Step(3, 0.01f);  // one fixed step of 0.02 s needs two frames of 0.01 s
    EXPECT_EQ(delivered, 1);
    tool()->AddVxResourceRequest(b.Request([&](engine::Object*) { ++delivered; }));
    // At scale 0 frames still pass but physics steps stop, so the second load stays undelivered
    // although its operation is complete.
    engine::Time::set_timeScale(0.0f);
    Step(5, 0.02f);
    EXPECT_EQ(delivered, 1);
    // The scale is global, so it is put back here for whatever runs next.
    engine::Time::set_timeScale(1.0f);
}

TEST_F(CoroutineToolTest, ThrowingLoadCallbackLosesNoOtherLoadAndRunsOnce) {
    const std::function<void()> raises[] = {[] { throw std::runtime_error("bad load"); }, [] { throw 7; }};
    for (const auto& raise : raises) {
        Load first, second, third;
        int thrown = 0, delivered = 0;
        tool()->AddVxResourceRequest(first.Request([&](engine::Object*) {
            ++thrown;
            raise();
        }));
        tool()->AddVxResourceRequest(second.Request([&](engine::Object*) { ++delivered; }));
        tool()->AddVxResourceRequest(third.Request([&](engine::Object*) { ++delivered; }));
        // The first two loads finish together and the third stays pending across the throw, so the
        // test covers both a load due in the same step and one still waiting.
        first.op.Complete(nullptr);
        second.op.Complete(nullptr);
        Step(2, 0.02f);
        third.op.Complete(nullptr);
        Step(2, 0.02f);
        EXPECT_EQ(thrown, 1);
        EXPECT_EQ(delivered, 2);
        EXPECT_EQ(tool()->pendingLoadCount(), 0u);
    }
}

TEST_F(CoroutineToolTest, LoadOrUpdateCallbackThatDestroysTheToolIsSafe) {
    Load a, b;
    a.op.Complete(nullptr);
    b.op.Complete(nullptr);
    int delivered = 0;
    tool()->AddVxResourceRequest(a.Request([&](engine::Object*) {
        ++delivered;
        engine::Object::DestroyImmediate(tool()->gameObject());
    }));
    tool()->AddVxResourceRequest(b.Request([&](engine::Object*) { ++delivered; }));
    Step(1, 0.02f);
    EXPECT_EQ(delivered, 2);  // both were taken out before the first callback ran

    int waited = 0;
    // Runs on a new tool, since the load callback destroyed the previous one. A wait of 0 s would
    // fire in the very next frame, but onUpdate comes ahead of the waits and removes the tool
    // first.
    tool()->AddWait([&] { ++waited; }, 0.0f);
    tool()->onUpdate += [this] { engine::Object::DestroyImmediate(tool()->gameObject()); };
    Step(1, 0.02f);
    EXPECT_EQ(waited, 0);  // the waits went with the tool
}

TEST_F(CoroutineToolTest, OnUpdateRunsEveryFrameAndRoutinesLiveOnTheTool) {
    int updates = 0, frames = 0;
    tool()->onUpdate += [&] { ++updates; };
    tool()->StartRoutine(CountFrames(&frames));
    Step(3);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(frames, 4);  // ran at once, then once per frame
}

TEST_F(CoroutineToolTest, OnlyWaitKeepsOneWaitPerCallback) {
    int fired = 0;
    auto f = [&] { ++fired; };
    int32_t k = tool()->AddOnlyWait(f, 0.2f, false);
    // With false as the last argument an existing wait stays untouched and its key is returned.
    // The 5 s are ignored: the callback still fires within the next three frames.
    EXPECT_EQ(tool()->AddOnlyWait(f, 5.0f, false), k);  // kept as it was
    Step(3, 0.1f);
    EXPECT_EQ(fired, 1);
    tool()->AddOnlyWait(f, 0.2f, false);
    Step(1, 0.1f);
    // With true the time starts over. The old wait had about 0.1 s left and would have fired on
    // the next frame; now 0.3 s must pass, so two frames are not enough.
    tool()->AddOnlyWait(f, 0.3f, true);  // restarted
    Step(2, 0.1f);
    EXPECT_EQ(fired, 1);
    Step(2, 0.1f);
    EXPECT_EQ(fired, 2);
}

// One lambda makes a callback per enemy: each is its own callback with its own
// wait, while the same enemy's callback asked twice keeps one wait.
TEST_F(CoroutineToolTest, OnlyWaitTellsCallbacksMadeByOneLambdaApart) {
    struct Enemy {
        int hits = 0;
    };
    Enemy enemies[3];
    auto hitLater = [this](Enemy* e) { return tool()->AddOnlyWait([e] { ++e->hits; }, 0.2f, false); };
    int32_t k0 = hitLater(&enemies[0]);
    EXPECT_NE(hitLater(&enemies[1]), k0);
    hitLater(&enemies[2]);
    EXPECT_EQ(hitLater(&enemies[0]), k0);  // the same callback: one wait
    Step(4, 0.1f);
    EXPECT_EQ(enemies[0].hits, 1);
    EXPECT_EQ(enemies[1].hits, 1);
    EXPECT_EQ(enemies[2].hits, 1);
    // A callback whose captures cannot be compared never loses its wait.
    int named = 0;
    for (const char* n : {"a", "b"})
        tool()->AddOnlyWait([&named, s = std::string(n)] { named += s.size(); }, 0.1f, false);
    Step(3, 0.1f);
    EXPECT_EQ(named, 2);
}

TEST_F(CoroutineToolTest, OnlyWaitRestartedFromItsOwnCallbackRunsAgain) {
    int fired = 0;
    std::function<void()> again;
    // The callback carries a string on the heap: replacing the running callback
    // would free it while it still runs.
    std::string tag(64, 'x');
    // The function captures itself by reference because it is still empty at this point, and a
    // copy would stay empty.
    again = [this, &fired, &again, tag] {
        tool()->AddOnlyWait(again, 0.1f, true);
        // The capture is read after the restart, when a replaced callback would already be gone. A
        // damaged string would add 100 and show in the total.
        fired += tag.size() == 64 ? 1 : 100;
    };
    tool()->AddOnlyWait(again, 0.1f, true);
    // Each run adds a wait of 0.1 s that starts counting on the next frame, so three frames of 0.1
    // s give three runs.
    Step(3, 0.1f);
    EXPECT_EQ(fired, 3);
}

namespace {
using engine::test::Hostile;
class CoroutineToolHostileTest : public CoroutineToolTest, public ::testing::WithParamInterface<Hostile> {};
}  // namespace

// Three waits due in one pass; the middle one acts, then goes on using its
// closure. The others fire once each and the tool stays usable.
TEST_P(CoroutineToolHostileTest, WaitCallbacksOfOnePass) {
    const Hostile h = GetParam();
    engine::Ref<CoroutineTool> toolRef(tool());
    int first = 0, next = 0, added = 0;
    const std::string label(64, 'w');
    std::string seen;
    tool()->AddWait([&] { ++first; }, 0.1f);
    tool()->AddWait(
        [&, label] {
            switch (h) {
                case Hostile::DestroyHost:
                    engine::Object::DestroyImmediate(tool()->gameObject());
                    break;
                case Hostile::ReenterAdd:
                    tool()->AddWait([&] { ++added; }, 0.1f);
                    break;
                case Hostile::Recurse:
                    tool()->Update();  // a second pass over the same list is refused
                    break;
                default:
                    engine::test::ThrowIfAsked(h);
            }
            seen = label;
        },
        0.1f);
    tool()->AddWait([&] { ++next; }, 0.1f);
    Step(2, 0.1f);
    if (engine::test::Throws(h)) {
        EXPECT_TRUE(log->Contains("CoroutineTool.onComplete", engine::LogType::Exception));
    } else {
        EXPECT_EQ(seen, label);
    }
    EXPECT_EQ(first, 1);
    // A callback that destroys the tool ends the pass: the later waits go with it.
    EXPECT_EQ(next, h == Hostile::DestroyHost ? 0 : 1);
    EXPECT_EQ(toolRef.IsNull(), h == Hostile::DestroyHost);
    Step(2, 0.1f);
    EXPECT_EQ(added, h == Hostile::ReenterAdd ? 1 : 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(next, h == Hostile::DestroyHost ? 0 : 1);
    // Still usable (a fresh tool after DestroyHost).
    int after = 0;
    tool()->AddWait([&] { ++after; }, 0.1f);
    Step(2, 0.1f);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(tool()->runningWaitCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Hostile, CoroutineToolHostileTest,
                         ::testing::Values(Hostile::DestroyHost, Hostile::ReenterAdd, Hostile::ThrowStd,
                                           Hostile::ThrowOther, Hostile::Recurse),
                         engine::test::HostileParamName);
