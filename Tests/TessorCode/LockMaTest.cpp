/*
 * Steps a component's timers frame by frame and checks when their callbacks run, alongside a
 * once-only gate and a keyed action queue. A timer counts only while isLock is set; on reaching
 * its interval it fires and takes one interval off the counter. Several tests let a callback upset
 * the pass that is running it: it empties the list, destroys the owner, replaces itself or throws.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TessorCode/Timer/LockMa.h"
#include "TessorCode/Timer/QueueLock.h"
#include "Tests/Support/EngineTest.h"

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
    EXPECT_NEAR(lock->counter, 0.0f, 1e-6f);
    // Lets the two long frames below count in full; under a lower cap the remainders 0.2 and 0.8
    // would not come out.
    engine::Time::set_maximumDeltaTime(1.0f);
    Step(1, 0.5f);
    EXPECT_EQ(fired, 2);
    EXPECT_NEAR(lock->counter, 0.2f, 1e-5f);
    Step(1, 0.9f);  // 1.1 s counted: still once in this frame
    EXPECT_EQ(fired, 3);
    // 0.2 + 0.9 - 0.3 = 0.8: one interval is taken off though three fit, and the rest waits for
    // later frames.
    EXPECT_NEAR(lock->counter, 0.8f, 1e-5f);
}

TEST(OnceStateTest, GatesPassOnce) {
    int calls = 0;
    LockMa::OnceState once([&](const std::any& o) { calls += std::any_cast<int>(o); });
    once.Invoke(2);
    once.Invoke(5);
    EXPECT_EQ(calls, 2);
    // Clear re-arms the gate: the 5 above was dropped, so the total goes from 2 to 7.
    once.Clear();
    once.Invoke(5);
    EXPECT_EQ(calls, 7);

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
    auto first = ma->CreateLock(0.1f, [&](LockMa::LockState&) {
        ++fired;
        ma->lockList.clear();
    });
    // Held only by the list: clearing it frees this one.
    ma->CreateLock(0.1f, [&](LockMa::LockState&) { fired += 100; })->isLock = true;
    first->isLock = true;
    Step(1, 0.1f);
    // 101 would mean the second timer, due in the same frame, still ran after the list was
    // emptied.
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(ma->lockList.empty());
}

TEST_F(LockMaTest, QueueRunsOneActionPerNext) {
    auto* q = engine::SceneObject::Create("Q")->AddComponent<QueueLock>();
    EXPECT_EQ(QueueLock::I(), q);
    std::vector<int> ran;
    q->Add("a", [&] { ran.push_back(1); });
    q->Add("a", [&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(q->Next("a"));
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_TRUE(q->Next("a"));
    EXPECT_FALSE(q->Next("a"));
    EXPECT_FALSE(q->Next("missing"));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    auto* q2 = engine::SceneObject::Create("Q2")->AddComponent<QueueLock>();
    EXPECT_EQ(QueueLock::I(), q2);
}

TEST_F(LockMaTest, CallbackThatDestroysItsOwnObjectEndsThePass) {
    engine::SceneObject* go = engine::SceneObject::Create("Locks");
    auto* ma = go->AddComponent<LockMa>();
    int fired = 0;
    for (int i = 0; i < 3; ++i)
        ma->CreateLock(0.1f, [&, go](LockMa::LockState&) {
              ++fired;
              // Takes effect at once, so the manager and its timers are gone before this callback
              // returns.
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
          // Overwrites the function that is running; tag, one of its captures, is read afterwards
          // and so must outlive the assignment.
          s.onTimeComplete = [&seen](LockMa::LockState&) { seen.push_back("next"); };
          seen.push_back(tag.substr(0, 1));
      })->isLock = true;
    Step(2, 0.1f);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "next"}));
}

TEST_F(LockMaTest, ThrowingCallbackLeavesTheOtherTimersRunning) {
    auto* ma = engine::SceneObject::Create("Locks")->AddComponent<LockMa>();
    int thrown = 0, other = 0;
    ma->CreateLock(0.1f, [&](LockMa::LockState&) {
          ++thrown;
          // An int is no std::exception, so a handler for that type alone would let it through.
          throw 3;
      })->isLock = true;
    ma->CreateLock(0.1f, [&](LockMa::LockState&) { ++other; })->isLock = true;
    Step(2, 0.1f);
    EXPECT_EQ(thrown, 2);
    EXPECT_EQ(other, 2);
}
