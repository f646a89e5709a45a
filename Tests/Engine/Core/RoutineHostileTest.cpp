// Routines that destroy their hosts, start or stop routines, throw, or nest
// without end.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Routine.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"

using namespace engine;
using engine::test::Hostile;

namespace {

class RoutineHost : public Behaviour {};

// Counts each frame it is resumed in.
Routine CountFrames(int* count) {
    for (;;) {
        co_await NextFrame{};
        ++*count;
    }
}

// Counts each frame too, and runs `act` once when it is first resumed.
Routine ActOnce(int* count, std::function<void()>* act, std::string label, std::string* seen) {
    for (;;) {
        co_await NextFrame{};
        ++*count;
        if (*act) {
            std::function<void()> fn = std::move(*act);
            *act = nullptr;
            fn();
        }
        *seen = label;  // its locals are still there
    }
}

// Starts itself at once, without a wait: a chain without end.
Routine NestWithoutEnd(int* depth) {
    ++*depth;
    co_await NestWithoutEnd(depth);
}

// Waits on a frame predicate that throws a value that is not an exception.
Routine WaitOnAThrowingCondition(int* after) {
    co_await WaitUntil{[] {
        engine::test::ThrowOtherFromCallback();
        return true;
    }};
    ++*after;
}

class RoutineHostileTest : public engine::test::EngineTest, public ::testing::WithParamInterface<Hostile> {};
using RoutineConditionTest = engine::test::EngineTest;

// Three hosted routines resumed in one pass (A, the hostile B, C); B acts
// once and goes on.
TEST_P(RoutineHostileTest, RoutinesOfOnePass) {
    const Hostile h = GetParam();
    auto* root = SceneObject::Create("Hosts");
    Ref<SceneObject> rootRef(root);
    RoutineHost* hosts[3];
    for (auto& x : hosts) x = SceneObject::Create("H", root->transform())->AddComponent<RoutineHost>();
    Ref<RoutineHost> aRef(hosts[0]), bRef(hosts[1]), cRef(hosts[2]);
    int ra = 0, rb = 0, rc = 0, added = 0, depth = 0;
    const std::string label(64, 'r');
    std::string seen;
    RoutineHandle bHandle;
    std::function<void()> act = [&] {
        switch (h) {
            case Hostile::DestroyHost:
                Object::DestroyImmediate(root);
                break;
            case Hostile::DestroySelf:
                Object::DestroyImmediate(hosts[1]->gameObject());
                break;
            case Hostile::DestroyNext:
                Object::DestroyImmediate(hosts[2]->gameObject());
                break;
            case Hostile::ReenterAdd:
                hosts[0]->StartRoutine(CountFrames(&added));
                break;
            case Hostile::ReenterRemove:
                hosts[1]->StopRoutine(bHandle);
                break;
            case Hostile::ReenterClear:
                RoutineScheduler::Clear();
                break;
            case Hostile::Recurse:
                RoutineScheduler::Start(NestWithoutEnd(&depth), hosts[1]);
                break;
            default:
                engine::test::ThrowIfAsked(h);
        }
    };
    hosts[0]->StartRoutine(CountFrames(&ra));
    bHandle = hosts[1]->StartRoutine(ActOnce(&rb, &act, label, &seen));
    hosts[2]->StartRoutine(CountFrames(&rc));
    Step(1);
    if (engine::test::Throws(h)) {
        EXPECT_EQ(log->Count(LogType::Exception), 1);
        EXPECT_TRUE(log->Contains("Routine: ", LogType::Exception));
    } else {
        EXPECT_EQ(seen, label);
    }
    if (h == Hostile::Recurse) {
        EXPECT_EQ(log->Count(LogType::Error), 1);
        EXPECT_TRUE(log->Contains("RoutineScheduler: callbacks re-entered it more than 32 deep"));
        EXPECT_LE(depth, 33);
    } else {
        EXPECT_EQ(log->Count(LogType::Error), 0);
    }
    EXPECT_EQ(ra, 1);
    EXPECT_EQ(rb, 1);
    const bool cGone = h == Hostile::DestroyHost || h == Hostile::DestroyNext || h == Hostile::ReenterClear;
    EXPECT_EQ(rc, cGone ? 0 : 1);
    EXPECT_EQ(added, 0);  // started during the pass: resumed from the next frame

    // Still usable: the next frame resumes what still runs, once each.
    Step(1);
    const bool cleared = h == Hostile::ReenterClear;
    const bool bEnded = cleared || engine::test::Throws(h) || h == Hostile::ReenterRemove || !bRef;
    EXPECT_EQ(ra, aRef && !cleared ? 2 : 1);
    EXPECT_EQ(rb, bEnded ? 1 : 2);
    EXPECT_EQ(rc, cGone ? 0 : 2);
    EXPECT_EQ(added, h == Hostile::ReenterAdd ? 1 : 0);
    int later = 0;
    auto* fresh = SceneObject::Create("Later")->AddComponent<RoutineHost>();
    fresh->StartRoutine(CountFrames(&later));
    Step(2);
    EXPECT_EQ(later, 2);
    engine::test::DestroyNowIfAlive(rootRef);
}

INSTANTIATE_TEST_SUITE_P(Hostile, RoutineHostileTest,
                         ::testing::Values(Hostile::None, Hostile::DestroyHost, Hostile::DestroySelf,
                                           Hostile::DestroyNext, Hostile::ReenterAdd, Hostile::ReenterRemove,
                                           Hostile::ReenterClear, Hostile::ThrowStd, Hostile::ThrowOther,
                                           Hostile::Recurse),
                         engine::test::HostileParamName);

// A condition that throws something that is not an exception ends its routine
// with one line; the frame goes on (the routines after it, the later stages).
TEST_F(RoutineConditionTest, AConditionThatThrowsAnyValueEndsOnlyItsRoutine) {
    auto* h = SceneObject::Create("H")->AddComponent<RoutineHost>();
    int after = 0, ticks = 0, scheduled = 0;
    h->StartRoutine(WaitOnAThrowingCondition(&after));
    h->StartRoutine(CountFrames(&ticks));
    h->Invoke([&] { ++scheduled; }, 0.0f);
    EXPECT_NO_THROW(Step(1));
    EXPECT_EQ(log->Count(LogType::Exception), 1);
    EXPECT_TRUE(
        log->Contains("Routine.WaitUntil: a thrown value that is not an exception", LogType::Exception));
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(scheduled, 1);  // the stage after the routines ran
    Step(1);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(RoutineScheduler::RunningCount(), 1u);
}

}  // namespace
