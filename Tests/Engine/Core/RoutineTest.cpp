/*
 * Checks when coroutine routines run, by moving the engine on with Step and comparing counters or
 * logs with the exact number of resumes expected. StartRoutine runs a routine at once down to its
 * first wait; after that the scheduler resumes it at the point in a later stage or frame that the
 * wait asks for. A routine leaves the scheduler by ending, throwing, being stopped, or losing its
 * host to deactivation or destruction.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Routine.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

namespace {

class Host : public Behaviour {};

using RoutineTest = engine::test::EngineTest;

// Records before it waits, so n steps after the start leave n + 1 entries. It has no end of its
// own: a test sees it finish only through a stop, its host or Clear.
Routine Ticks(std::vector<int>* out) {
    for (int i = 0;; ++i) {
        out->push_back(Time::frameCount());
        co_await NextFrame{};
    }
}

Routine WaitThenMark(float seconds, float* at) {
    co_await WaitSeconds{seconds};
    *at = Time::time();
}

Routine Child(std::vector<std::string>* log) {
    log->push_back("child start");
    co_await NextFrame{};
    log->push_back("child end");
}

Routine Parent(std::vector<std::string>* log) {
    log->push_back("parent start");
    co_await Child(log);
    log->push_back("parent end");
}

}  // namespace

TEST_F(RoutineTest, RunsAtOnceToFirstWaitThenOncePerFrame) {
    auto* h = SceneObject::Create("H")->AddComponent<Host>();
    std::vector<int> frames;
    h->StartRoutine(Ticks(&frames));
    EXPECT_EQ(frames, (std::vector<int>{0}));
    Step(3);
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(RoutineTest, GameTimeWaitFollowsTimeScaleAndRealTimeDoesNot) {
    auto* h = SceneObject::Create("H")->AddComponent<Host>();
    float at = -1;
    h->StartRoutine(WaitThenMark(0.5f, &at));
    Time::set_timeScale(0.5f);
    Step(9, 0.1f);  // 0.45 s of game time
    EXPECT_LT(at, 0);
    Step(1, 0.1f);
    EXPECT_NEAR(at, 0.5f, 1e-4);

    bool done = false;
    // The pointer comes in as a parameter, not a capture: parameters are copied into the coroutine
    // frame, whereas captures stay in the lambda object and dangle if that goes first.
    auto real = [](bool* d) -> Routine {
        co_await WaitRealSeconds{0.3f};
        *d = true;
    };
    h->StartRoutine(real(&done));
    // Two steps give 0.2 s of real time and the third 0.3 s; at half time scale the game clock
    // would have gained only 0.15 s by then.
    Step(2, 0.1f);
    EXPECT_FALSE(done);
    Step(1, 0.1f);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, NestedRoutineResumesParentWhenDone) {
    auto* h = SceneObject::Create("H")->AddComponent<Host>();
    // Hides the fixture's own `log`, which captures engine messages.
    std::vector<std::string> log;
    h->StartRoutine(Parent(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    Step();
    // Child and parent end in the same frame: finishing a nested routine hands control back
    // without waiting for another one.
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
}

TEST_F(RoutineTest, StopsWithHostDeactivationAndDestruction) {
    auto* o = SceneObject::Create("H");
    auto* h = o->AddComponent<Host>();
    std::vector<int> frames;
    h->StartRoutine(Ticks(&frames));
    Step(1);
    o->SetActive(false);
    Step(2);
    EXPECT_EQ(frames.size(), 2u);
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);

    o->SetActive(true);
    h->StartRoutine(Ticks(&frames));
    Object::Destroy(o);
    Step(3);
    // One more tick in the frame of the Destroy call, nothing after it.
    EXPECT_EQ(frames.size(), 4u);
}

// The scheduler keeps count of the routines each host started: routines that
// ended (of this host and of others) leave the count without hiding the ones
// still running, and a cleared scheduler starts counting afresh.
TEST_F(RoutineTest, DeactivationStopsWhatStillRunsAfterOtherRoutinesEnded) {
    auto* a = SceneObject::Create("A");
    auto* ha = a->AddComponent<Host>();
    auto* b = SceneObject::Create("B");
    auto* hb = b->AddComponent<Host>();
    std::vector<int> fa, fb;
    std::vector<std::string> log;
    ha->StartRoutine(Child(&log));  // ends in the next frame
    ha->StartRoutine(Ticks(&fa));
    hb->StartRoutine(Ticks(&fb));
    hb->StartRoutine(Child(&log));
    Step(2);
    EXPECT_EQ(RoutineScheduler::RunningCount(), 2u);
    a->SetActive(false);
    EXPECT_EQ(RoutineScheduler::RunningCount(), 1u);
    Step(1);
    EXPECT_EQ(fa.size(), 3u);  // its first run and two frames
    EXPECT_EQ(fb.size(), 4u);  // B's routine runs on

    RoutineScheduler::Clear();
    a->SetActive(true);
    ha->StartRoutine(Ticks(&fa));
    // The restart's immediate run takes `fa` from 3 entries to 4; the deactivation must then find
    // this routine even though Clear came before it, or the step would add a fifth.
    a->SetActive(false);
    Step(1);
    EXPECT_EQ(fa.size(), 4u);
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

TEST_F(RoutineTest, FixedStepEndOfFrameUntilAndAsync) {
    auto* h = SceneObject::Create("H")->AddComponent<Host>();
    std::vector<std::string> order;
    auto fixed = [](std::vector<std::string>* o) -> Routine {
        co_await WaitFixedStep{};
        o->push_back(Time::inFixedTimeStep() ? "fixed" : "fixed-outside");
    };
    auto eof = [](std::vector<std::string>* o) -> Routine {
        co_await WaitEndOfFrame{};
        o->push_back("end");
    };
    // Started first yet expected last: the stage of the frame decides the order, not the order of
    // starting.
    h->StartRoutine(eof(&order));
    h->StartRoutine(fixed(&order));
    Step(1, 0.02f);
    EXPECT_EQ(order, (std::vector<std::string>{"fixed", "end"}));

    bool flag = false, resumed = false;
    auto until = [](bool* f, bool* r) -> Routine {
        co_await WaitUntil{[f] { return *f; }};
        *r = true;
    };
    h->StartRoutine(until(&flag, &resumed));
    Step(2);
    EXPECT_FALSE(resumed);
    flag = true;
    Step(1);
    EXPECT_TRUE(resumed);

    AsyncOperation<int> op;
    int got = 0;
    // Takes the operation by value; the copy shares its state with `op`, which is how Complete(7)
    // outside reaches the waiting routine.
    auto waitOp = [](AsyncOperation<int> o, int* g) -> Routine {
        co_await o;
        *g = *o.result();
    };
    h->StartRoutine(waitOp(op, &got));
    Step(1);
    EXPECT_EQ(got, 0);
    op.Complete(7);
    Step(1);
    EXPECT_EQ(got, 7);
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutine) {
    auto* h = SceneObject::Create("H")->AddComponent<Host>();
    auto bad = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("routine failed");
    };
    std::vector<int> frames;
    h->StartRoutine(bad());
    h->StartRoutine(Ticks(&frames));
    Step(2);
    EXPECT_TRUE(log->Contains("routine failed", LogType::Exception));
    EXPECT_EQ(frames.size(), 3u);
}

TEST_F(RoutineTest, StopRoutineFromInsideItself) {
    auto* h = SceneObject::Create("H")->AddComponent<Host>();
    int after = 0;
    auto self = [](Host* host, int* a) -> Routine {
        co_await NextFrame{};
        // The call returns into the very routine it stops, so the coroutine frame has to stay
        // alive until the next co_await. That wait is then never resumed, which keeps `after` at
        // 0.
        host->StopAllRoutines();
        co_await NextFrame{};
        ++*a;
    };
    h->StartRoutine(self(h, &after));
    Step(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

// A child that stops its parent (here by destroying their host) before its
// first wait: the parent must not go on past the await.
TEST_F(RoutineTest, ParentStoppedByItsChildDoesNotRunOn) {
    auto* h = SceneObject::Create("H")->AddComponent<Host>();
    int after = 0;
    auto child = [](SceneObject* o) -> Routine {
        Object::DestroyImmediate(o);
        co_return;
    };
    auto parent = [child](SceneObject* o, int* a) -> Routine {
        // The child never suspends, so the stop happens inside this very await, during
        // StartRoutine, rather than in a later frame.
        co_await child(o);
        ++*a;
    };
    h->StartRoutine(parent(h->gameObject(), &after));
    EXPECT_EQ(after, 0);
    Step(2);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}

// Stopping a routine destroys its locals; one whose destructor starts another
// routine must not disturb the stopping of the host's other routines.
TEST_F(RoutineTest, LocalStartingARoutineWhenStoppedIsSafe) {
    struct StartsOnExit {
        int* ran;
        ~StartsOnExit() {
            auto tail = [](int* r) -> Routine {
                ++*r;
                co_return;
            };
            // The tail ends before any wait, so `ran` has already risen when Start returns and
            // nothing of it is left in RunningCount.
            RoutineScheduler::Start(tail(ran), nullptr);
        }
    };
    auto* h = SceneObject::Create("H")->AddComponent<Host>();
    int ran = 0;
    int ticks = 0;
    auto guarded = [](int* r, int* t) -> Routine {
        StartsOnExit guard{r};
        for (;;) {
            ++*t;
            co_await NextFrame{};
        }
    };
    // With three routines, stopping the first starts a new one while two others are still to be
    // stopped, which would upset a plain loop over a list that changes under it.
    for (int i = 0; i < 3; ++i) h->StartRoutine(guarded(&ran, &ticks));
    Step(1);
    h->StopAllRoutines();
    EXPECT_EQ(ran, 3);
    int before = ticks;
    Step(2);
    EXPECT_EQ(ticks, before);
    EXPECT_EQ(RoutineScheduler::RunningCount(), 0u);
}
