/*
 * Drives LockMa's timers, its once-only gates and QueueLock's keyed queues through callbacks that
 * count into locals of the test. Timers are created on a scene object, started by setting isLock,
 * and fire while Step runs frames; queued actions wait for a direct call to Next. The
 * parameterised suites make one callback destroy its host, change the list or queue, replace
 * itself, throw or recurse while it runs. They check what the interrupted pass did, then that the
 * manager still works, unless it was destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TessorCode/Timer/LockMa.h"
#include "TessorCode/Timer/QueueLock.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"

using namespace Tessor;

class LockMaTest : public engine::test::EngineTest {};

TEST_F(LockMaTest, LockFiresAtMostOnceAFrameAndCarriesTheRest) {
    auto* ma = engine::SceneObject::Create("Locks")->AddComponent<LockMa>();
    EXPECT_EQ(LockMa::I(), ma);
    int fired = 0;
    auto lock = ma->CreateLock(0.3f, [&](LockMa::LockState&) { ++fired; });
    Step(2, 0.5f);
    EXPECT_EQ(fired, 0);  // not running until isLock is set
    lock->isLock = true;
    Step(1, 0.3f);
    EXPECT_EQ(fired, 1);
    // Reaching the interval exactly counts as complete: 0.3 counted less the 0.3 interval leaves
    // nothing to carry.
    EXPECT_NEAR(lock->counter, 0.0f, 1e-6f);
    // Raises the cap on a frame's delta so that the 0.5 s and 0.9 s frames below are counted
    // whole.
    engine::Time::set_maximumDeltaTime(1.0f);
    Step(1, 0.5f);
    EXPECT_EQ(fired, 2);
    // 0.5 counted less one interval of 0.3 carries 0.2 into the next frame.
    EXPECT_NEAR(lock->counter, 0.2f, 1e-5f);
    Step(1, 0.9f);  // 1.1 s counted: still once in this frame
    EXPECT_EQ(fired, 3);
    // 0.2 carried + 0.9 = 1.1, less a single 0.3 leaves 0.8. That still covers two more intervals,
    // yet they wait for later frames instead of firing in a burst.
    EXPECT_NEAR(lock->counter, 0.8f, 1e-5f);
}

TEST(OnceStateTest, GatesPassOnce) {
    int calls = 0;
    LockMa::OnceState once([&](const std::any& o) { calls += std::any_cast<int>(o); });
    // The argument must be an int exactly: the callback's any_cast<int> throws std::bad_any_cast
    // for any other type held in the std::any.
    once.Invoke(2);
    once.Invoke(5);
    // The second Invoke was dropped, or the sum would be 7 here already. After Clear one more call
    // passes: 2 + 5 = 7.
    EXPECT_EQ(calls, 2);
    once.Clear();
    once.Invoke(5);
    EXPECT_EQ(calls, 7);

    // A new gate starts shut. UnLock grants a single pass and IsPass uses it up, so asking changes
    // the state; Lock takes back a pass not yet used.
    LockMa::OnceBoolState gate;
    EXPECT_FALSE(gate.IsPass());
    gate.UnLock();
    EXPECT_TRUE(gate.IsPass());
    EXPECT_FALSE(gate.IsPass());
    gate.UnLock();
    gate.Lock();
    EXPECT_FALSE(gate.IsPass());
}

TEST_F(LockMaTest, CallbackThatEmptiesTheListEndsThePass) {
    auto* ma = engine::SceneObject::Create("Locks")->AddComponent<LockMa>();
    int fired = 0;
    // The test's own handle keeps this timer alive when its callback clears the list, unlike the
    // second timer below.
    auto first = ma->CreateLock(0.1f, [&](LockMa::LockState&) {
        ++fired;
        ma->lockList.clear();
    });
    // Held only by the list: clearing it frees this one.
    ma->CreateLock(0.1f, [&](LockMa::LockState&) { fired += 100; })->isLock = true;
    first->isLock = true;
    Step(1, 0.1f);
    // Going on to the second timer after the clear would make this 101.
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(ma->lockList.empty());
}

TEST_F(LockMaTest, QueueRunsOneActionPerNext) {
    auto* q = engine::SceneObject::Create("Q")->AddComponent<QueueLock>();
    EXPECT_EQ(QueueLock::I(), q);
    std::vector<int> ran;
    q->Add("a", [&] { ran.push_back(1); });
    q->Add("a", [&] { ran.push_back(2); });
    // Add only stores the action; nothing runs until Next is called for its key.
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(q->Next("a"));
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_TRUE(q->Next("a"));
    // A key whose actions have all run answers like one that was never added.
    EXPECT_FALSE(q->Next("a"));
    EXPECT_FALSE(q->Next("missing"));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    auto* q2 = engine::SceneObject::Create("Q2")->AddComponent<QueueLock>();
    // The newest QueueLock takes over as the shared instance, even while the earlier one still
    // exists.
    EXPECT_EQ(QueueLock::I(), q2);
}

TEST_F(LockMaTest, CallbackThatDestroysItsOwnObjectEndsThePass) {
    engine::SceneObject* go = engine::SceneObject::Create("Locks");
    auto* ma = go->AddComponent<LockMa>();
    int fired = 0;
    for (int i = 0; i < 3; ++i)
        ma->CreateLock(0.1f, [&, go](LockMa::LockState&) {
              // Counted before the destroy, in a local of the test, so the number outlives the
              // manager and its timers.
              ++fired;
              engine::Object::DestroyImmediate(go);
          })->isLock = true;
    Step(1, 0.1f);
    EXPECT_EQ(fired, 1);  // the others went with the manager
}

TEST_F(LockMaTest, CallbackMayReplaceItself) {
    auto* ma = engine::SceneObject::Create("Locks")->AddComponent<LockMa>();
    std::vector<std::string> seen;
    const std::string tag(64, 'a');  // held on the heap by the running callback
    ma->CreateLock(0.1f, [&seen, tag](LockMa::LockState& s) {
          // This assigns over the function that is running. The read of tag on the next line works
          // only if the manager keeps the old closure alive until the call returns.
          s.onTimeComplete = [&seen](LockMa::LockState&) { seen.push_back("next"); };
          seen.push_back(tag.substr(0, 1));
      })->isLock = true;
    Step(2, 0.1f);
    // The replacement does not run in the frame that installs it: frame one gives "a", frame two
    // gives "next".
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "next"}));
}

TEST_F(LockMaTest, ThrowingCallbackLeavesTheOtherTimersRunning) {
    auto* ma = engine::SceneObject::Create("Locks")->AddComponent<LockMa>();
    int thrown = 0, other = 0;
    ma->CreateLock(0.1f, [&](LockMa::LockState&) {
          ++thrown;
          // An int is not a std::exception, so a handler for that type alone would let it escape
          // the pass.
          throw 3;
      })->isLock = true;
    ma->CreateLock(0.1f, [&](LockMa::LockState&) { ++other; })->isLock = true;
    Step(2, 0.1f);
    // Throwing does not remove or stop a timer: it fires again in the second frame, as does its
    // neighbour.
    EXPECT_EQ(thrown, 2);
    EXPECT_EQ(other, 2);
}

namespace {
using engine::test::Hostile;
class LockMaHostileTest : public engine::test::EngineTest, public ::testing::WithParamInterface<Hostile> {};
class QueueLockHostileTest : public engine::test::EngineTest,
                             public ::testing::WithParamInterface<Hostile> {};
}  // namespace

// Three running timers; the middle one acts once, then goes on using its
// closure and its timer.
TEST_P(LockMaHostileTest, TimerCallbacksOfOnePass) {
    const Hostile h = GetParam();
    engine::SceneObject* go = engine::SceneObject::Create("Locks");
    auto* ma = go->AddComponent<LockMa>();
    // Tells after the step whether the manager still exists, without touching the raw pointer.
    engine::Ref<LockMa> maRef(ma);
    int first = 0, next = 0, added = 0, replaced = 0, acted = 0;
    const std::string label(64, 'l');
    std::string seen;
    ma->CreateLock(0.1f, [&](LockMa::LockState&) { ++first; })->isLock = true;
    ma->CreateLock(0.1f, [&, label](LockMa::LockState& self) {
          // Later calls skip the action, except under Recurse, which must act each time to reach
          // the depth limit.
          if (acted++ == 0 || h == Hostile::Recurse) {
              switch (h) {
                  case Hostile::DestroyHost:
                      engine::Object::DestroyImmediate(go);
                      break;
                  case Hostile::ReenterAdd:
                      ma->CreateLock(0.1f, [&](LockMa::LockState&) { ++added; })->isLock = true;
                      break;
                  case Hostile::ReenterRemove:
                      // Index 1 is the running timer itself, as the timers sit in order of
                      // creation.
                      ma->lockList.erase(ma->lockList.begin() + 1);
                      break;
                  case Hostile::ReenterClear:
                      ma->lockList.clear();
                      break;
                  case Hostile::ReplaceSelf:
                      self.onTimeComplete = [&](LockMa::LockState&) { ++replaced; };
                      break;
                  case Hostile::Recurse:
                      // Each nested pass comes to this same timer again, so only the manager's own
                      // depth limit ends the recursion.
                      ma->Update();
                      break;
                  default:
                      engine::test::ThrowIfAsked(h);
              }
          }
          self.counter += 0.0f;  // the timer is still there
          seen = label;          // and the running closure whole
      })->isLock = true;
    ma->CreateLock(0.1f, [&](LockMa::LockState&) { ++next; })->isLock = true;
    Step(1, 0.1f);
    // A throw leaves the callback before seen is set, so the log entry is checked instead.
    if (engine::test::Throws(h)) {
        EXPECT_TRUE(log->Contains("LockMa.onTimeComplete"));
    } else {
        EXPECT_EQ(seen, label);
    }
    if (h == Hostile::DestroyHost) {
        // The other timers went with their manager.
        EXPECT_FALSE(maRef);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(next, 0);
        return;
    }
    if (h == Hostile::Recurse) {
        EXPECT_TRUE(log->Contains("LockMa.Update: callbacks re-entered it more than 32 deep"));
        EXPECT_EQ(first, next);  // once per completed pass
        // Removes the recursing timer, which would otherwise start the same recursion again in the
        // frame below.
        ma->lockList.erase(ma->lockList.begin() + 1);
    } else {
        EXPECT_EQ(first, 1);
        // Clearing drops the third timer before its turn. After ReenterRemove it slides into the
        // erased slot and must still run, not be skipped.
        EXPECT_EQ(next, h == Hostile::ReenterClear ? 0 : 1);
        // A timer added during a pass waits for the next frame, though it is appended behind the
        // running one.
        EXPECT_EQ(added, 0);
    }
    // Still usable: the next frame runs the timers left, once each.
    const int firstBefore = first, nextBefore = next;
    ma->CreateLock(0.1f, [&](LockMa::LockState&) { ++added; })->isLock = true;
    Step(1, 0.1f);
    EXPECT_EQ(first - firstBefore, h == Hostile::ReenterClear ? 0 : 1);
    EXPECT_EQ(next - nextBefore, h == Hostile::ReenterClear ? 0 : 1);
    // Under ReenterAdd two timers count here: the one added by the callback in the first frame and
    // the one created just above.
    EXPECT_EQ(added, h == Hostile::ReenterAdd ? 2 : 1);
    EXPECT_EQ(replaced, h == Hostile::ReplaceSelf ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Hostile, LockMaHostileTest,
                         ::testing::Values(Hostile::DestroyHost, Hostile::ReenterAdd, Hostile::ReenterRemove,
                                           Hostile::ReenterClear, Hostile::ReplaceSelf, Hostile::ThrowStd,
                                           Hostile::ThrowOther, Hostile::Recurse),
                         engine::test::HostileParamName);

// Queued actions: one acts, then goes on using its closure; the queue keeps
// its order and stays usable.
TEST_P(QueueLockHostileTest, QueuedActions) {
    const Hostile h = GetParam();
    engine::SceneObject* go = engine::SceneObject::Create("Q");
    auto* q = go->AddComponent<QueueLock>();
    engine::Ref<QueueLock> qRef(q);
    std::vector<int> ran;
    const std::string label(64, 'q');
    std::string seen;
    // The closure reaches itself through the reference capture, so this variable has to outlive
    // the calls. The label is captured by value, so reading it after the action shows whether the
    // running closure is still whole.
    std::function<void()> hostile = [&, label] {
        ran.push_back(1);
        switch (h) {
            case Hostile::DestroyHost:
                engine::Object::DestroyImmediate(go);
                break;
            case Hostile::ReenterAdd:
                q->Add("a", [&] { ran.push_back(3); });
                break;
            case Hostile::ReenterClear:
                q->queueDic.clear();
                break;
            case Hostile::Recurse:
                q->Add("r", hostile);  // runs itself again from a queue without end
                // Runs the copy of this action just queued under "r", which queues and runs the
                // next one, until the depth limit refuses.
                q->Next("r");
                break;
            default:
                engine::test::ThrowIfAsked(h);
        }
        seen = label;
    };
    q->Add("a", hostile);
    q->Add("a", [&] { ran.push_back(2); });
    // True in every case: Next reports that it took an action, even if that action threw or
    // destroyed the queue's host.
    EXPECT_TRUE(q->Next("a"));
    if (engine::test::Throws(h)) {
        EXPECT_TRUE(log->Contains("QueueLock.Next"));
    } else {
        EXPECT_EQ(seen, label);
    }
    if (h == Hostile::DestroyHost) {
        EXPECT_FALSE(qRef);
        EXPECT_EQ(ran, std::vector<int>{1});
        return;
    }
    if (h == Hostile::Recurse) {
        EXPECT_TRUE(log->Contains("QueueLock.Next: callbacks re-entered it more than 32 deep"));
        // Drops whatever the recursion left queued, then starts afresh with one action and an
        // empty record, so the expected result below is just 2.
        q->queueDic.clear();
        q->Add("a", [&] { ran.push_back(2); });
        ran.clear();
    }
    // Still usable: the queue goes on in order.
    while (q->Next("a")) {
    }
    if (h == Hostile::Recurse) {
        EXPECT_EQ(ran, std::vector<int>{2});
    } else if (h == Hostile::ReenterClear) {
        EXPECT_EQ(ran, std::vector<int>{1});
    } else if (h == Hostile::ReenterAdd) {
        // The action added from inside the callback goes behind the one already waiting, so 3
        // comes after 2.
        EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    } else {
        EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, QueueLockHostileTest,
                         ::testing::Values(Hostile::DestroyHost, Hostile::ReenterAdd, Hostile::ReenterClear,
                                           Hostile::ThrowStd, Hostile::ThrowOther, Hostile::Recurse),
                         engine::test::HostileParamName);
