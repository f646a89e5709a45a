// Tween callbacks that destroy, re-enter, replace themselves, throw or recurse.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Engine/Tween/Tween.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"

using namespace engine;
using engine::test::Hostile;

namespace {

enum Slot { kStart, kUpdate, kUpdateValue, kComplete, kKill, kSlots };
constexpr std::array<const char*, kSlots> kSlotOwner = {
    "Tween.OnStart", "Tween.OnUpdate", "Tween.OnUpdateValue", "Tween.OnComplete", "Tween.OnKill"};

// Counts of each callback of one tween.
struct Calls {
    std::array<int, kSlots> n{};
    int total() const { return n[0] + n[1] + n[2] + n[3] + n[4]; }
};

// A tween of `value` over 0.1 s on `target` whose callbacks count into `calls`.
Tweener& CountingTween(float& value, Object* target, Calls& calls) {
    return Tween::To([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 0.1f)
        .SetTarget(target)
        .OnStart([&calls] { ++calls.n[kStart]; })
        .OnUpdate([&calls] { ++calls.n[kUpdate]; })
        .OnUpdateValue([&calls](float) { ++calls.n[kUpdateValue]; })
        .OnComplete([&calls] { ++calls.n[kComplete]; })
        .OnKill([&calls] { ++calls.n[kKill]; });
}

void SetSlot(Tweener& t, int slot, std::function<void()> fn) {
    switch (slot) {
        case kStart:
            t.OnStart(std::move(fn));
            break;
        case kUpdate:
            t.OnUpdate(std::move(fn));
            break;
        case kUpdateValue:
            t.OnUpdateValue([fn = std::move(fn)](float) { fn(); });
            break;
        case kComplete:
            t.OnComplete(std::move(fn));
            break;
        default:
            t.OnKill(std::move(fn));
            break;
    }
}

class TweenHostileTest : public engine::test::EngineTest, public ::testing::WithParamInterface<Hostile> {
protected:
    void TearDown() override {
        TweenEngine::Clear();
        EngineTest::TearDown();
    }
};

// Three tweens finishing in one frame (A, then the hostile B, then C); one
// callback of B acts once, then goes on using its closure. Run for every
// callback a tween has.
TEST_P(TweenHostileTest, CallbacksOfOnePass) {
    const Hostile h = GetParam();
    for (int slot = 0; slot < kSlots; ++slot) {
        SCOPED_TRACE(kSlotOwner[slot]);
        log->Clear();
        auto* root = SceneObject::Create("Tweens");
        Ref<SceneObject> rootRef(root);
        auto* hostA = SceneObject::Create("A", root->transform());
        auto* hostB = SceneObject::Create("B", root->transform());
        auto* hostC = SceneObject::Create("C", root->transform());
        float a = 0, b = 0, c = 0, d = 0;
        Calls ca, cb, cc, cd;
        CountingTween(a, hostA, ca);
        Tweener& tb = CountingTween(b, hostB, cb);
        CountingTween(c, hostC, cc);
        int acted = 0, replaced = 0;
        const std::string label(64, 't');
        std::string seen;
        SetSlot(tb, slot, [&, slot, label] {
            ++cb.n[slot];
            if (acted++ == 0) {
                switch (h) {
                    case Hostile::DestroyHost:
                        Object::DestroyImmediate(root);
                        break;
                    case Hostile::DestroySelf:
                        Object::DestroyImmediate(hostB);
                        break;
                    case Hostile::DestroyNext:
                        Object::DestroyImmediate(hostC);
                        break;
                    case Hostile::ReenterAdd:
                        CountingTween(d, nullptr, cd);
                        break;
                    case Hostile::ReenterRemove:
                        TweenEngine::Kill(hostB);
                        break;
                    case Hostile::ReenterClear:
                        TweenEngine::Clear();
                        break;
                    case Hostile::ReplaceSelf:
                        SetSlot(tb, slot, [&replaced] { ++replaced; });
                        break;
                    case Hostile::Recurse:
                        TweenEngine::Update(0.1f, 0.1f);
                        break;
                    default:
                        engine::test::ThrowIfAsked(h);
                }
            }
            seen = label;  // the running closure is still whole
        });
        Step(1, 0.1f);
        if (engine::test::Throws(h)) {
            EXPECT_EQ(log->Count(LogType::Exception), 1);
            EXPECT_TRUE(log->Contains(kSlotOwner[slot], LogType::Exception));
        } else {
            EXPECT_EQ(seen, label);
            EXPECT_EQ(log->Count(LogType::Exception), 0);
        }
        EXPECT_EQ(log->Count(LogType::Error), 0);

        // A ran before B: each of its callbacks once.
        for (int s = 0; s < kSlots; ++s) EXPECT_EQ(ca.n[s], 1) << kSlotOwner[s];
        EXPECT_EQ(a, 1.0f);
        // C after B: silent once its target is gone or the tweens were cleared.
        const bool cGone =
            h == Hostile::DestroyHost || h == Hostile::DestroyNext || h == Hostile::ReenterClear;
        for (int s = 0; s < kSlots; ++s) EXPECT_EQ(cc.n[s], cGone ? 0 : 1) << kSlotOwner[s];
        // B itself: once its target went, it was killed or cleared, no later callback of it runs.
        const bool bStopped = h == Hostile::DestroyHost || h == Hostile::DestroySelf ||
                              h == Hostile::ReenterRemove || h == Hostile::ReenterClear;
        for (int s = 0; s < kSlots; ++s) {
            int expected = 1;
            if (s > slot && bStopped) expected = 0;
            // Killed from its own callback: OnKill still runs, once.
            if (s == kKill && h == Hostile::ReenterRemove) expected = 1;
            EXPECT_EQ(cb.n[s], expected) << kSlotOwner[s];
        }
        // A tween added from a callback starts with the next frame.
        EXPECT_EQ(cd.total(), 0);

        // Still usable: what is left, and a new tween, run as usual.
        float e = 0;
        Calls ce;
        CountingTween(e, nullptr, ce);
        Step(1, 0.1f);
        for (int s = 0; s < kSlots; ++s) {
            EXPECT_EQ(ce.n[s], 1) << kSlotOwner[s];
            EXPECT_EQ(cd.n[s], h == Hostile::ReenterAdd ? 1 : 0) << kSlotOwner[s];
        }
        EXPECT_EQ(e, 1.0f);
        EXPECT_EQ(replaced, 0);  // each slot of a finished tween runs once
        EXPECT_EQ(TweenEngine::TotalActive(), 0);
        engine::test::DestroyNowIfAlive(rootRef);
        Step(1, 0.1f);
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, TweenHostileTest,
                         ::testing::Values(Hostile::None, Hostile::DestroyHost, Hostile::DestroySelf,
                                           Hostile::DestroyNext, Hostile::ReenterAdd, Hostile::ReenterRemove,
                                           Hostile::ReenterClear, Hostile::ReplaceSelf, Hostile::ThrowStd,
                                           Hostile::ThrowOther, Hostile::Recurse),
                         engine::test::HostileParamName);

class TweenReentranceTest : public engine::test::EngineTest {
protected:
    void TearDown() override {
        TweenEngine::Clear();
        EngineTest::TearDown();
    }
};

// Forty tweens whose callback advances every tween again: the chain is
// stopped past the fixed depth with one error line, and each callback runs once.
TEST_F(TweenReentranceTest, ARunawayChainOfUpdatesFromCallbacksIsStopped) {
    for (int slot = 0; slot < kSlots; ++slot) {
        SCOPED_TRACE(kSlotOwner[slot]);
        log->Clear();
        std::vector<float> values(40, 0.0f);
        std::vector<int> calls(40, 0);
        for (size_t i = 0; i < values.size(); ++i) {
            float& v = values[i];
            Tweener& t = Tween::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.1f);
            SetSlot(t, slot, [&calls, i] {
                ++calls[i];
                TweenEngine::Update(0.1f, 0.1f);
            });
        }
        Step(1, 0.1f);
        EXPECT_EQ(log->Count(LogType::Error), 1);
        EXPECT_TRUE(log->Contains("TweenEngine.Update: callbacks re-entered it more than 32 deep"));
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i], 1) << i;
            EXPECT_EQ(values[i], 1.0f) << i;
        }
        EXPECT_EQ(TweenEngine::TotalActive(), 0);
    }
}

// A tween completed or restarted from its own OnUpdate: Complete runs its end
// once; a restart from every update is a chain without end and is stopped.
TEST_F(TweenReentranceTest, CallbacksThatCompleteOrRestartTheirOwnTween) {
    float x = 0;
    int updates = 0, completes = 0, kills = 0;
    Tweener& t = Tween::To([&] { return x; }, [&](float v) { x = v; }, 10.0f, 1.0f).SetEase(Ease::Linear);
    TweenHandle handle = t.Handle();
    t.OnUpdate([&] {
         ++updates;
         if (x > 2.0f)
             if (auto self = handle.lock()) self->Complete();
     })
        .OnComplete([&] { ++completes; })
        .OnKill([&] { ++kills; });
    StepSeconds(0.5f, 0.1f);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(log->Count(LogType::Error), 0);
    EXPECT_LT(updates, 10);

    float y = 0;
    int restarts = 0;
    Tweener& r = Tween::To([&] { return y; }, [&](float v) { y = v; }, 1.0f, 1.0f);
    TweenHandle rh = r.Handle();
    r.OnUpdate([&] {
        ++restarts;
        if (auto self = rh.lock()) self->Restart();
    });
    Step(1, 0.1f);
    EXPECT_EQ(log->Count(LogType::Error), 1);
    EXPECT_TRUE(log->Contains("Tween callbacks: callbacks re-entered it more than 32 deep"));
    EXPECT_LE(restarts, 33);
    // Still running; without that callback it goes on quietly.
    EXPECT_TRUE(r.IsActive());
    r.OnUpdate(nullptr);
    Step(1, 0.1f);
    EXPECT_EQ(log->Count(LogType::Error), 1);
}

// A setter that throws is logged once, its tween is dropped and the others go on.
TEST_F(TweenReentranceTest, ASetterThatThrowsIsLoggedAndThePassGoesOn) {
    float a = 0, c = 0;
    Tween::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 0.1f);
    Tween::To([] { return 0.0f; }, [](float) { engine::test::ThrowOtherFromCallback(); }, 1.0f, 0.1f);
    Tween::To([&] { return c; }, [&](float v) { c = v; }, 1.0f, 0.1f);
    Step(1, 0.1f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(log->Count(LogType::Exception), 1);
    EXPECT_TRUE(log->Contains("TweenEngine.Update: a thrown value that is not an exception"));
    Step(2, 0.1f);
    EXPECT_EQ(TweenEngine::TotalActive(), 0);
}

}  // namespace
