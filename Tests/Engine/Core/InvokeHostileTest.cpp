// Delayed invocations (Invoke by name or with a callable, InvokeRepeating,
// PlayerLoop::Schedule) whose callbacks destroy, re-enter, throw or recurse.
#include <gtest/gtest.h>

#include <functional>
#include <rttr/registration>
#include <string>

#include "Engine/Core/Behaviour.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"

using namespace engine;
using engine::test::Hostile;

namespace {

// Counts its ticks into `ticks` (outliving it); the registered Tick runs `onTick` when set.
class InvokeProbe : public Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    std::function<void()> onTick;
    int* ticks = nullptr;
    void Tick() {
        if (ticks) ++*ticks;
        std::function<void()> fn = onTick;
        if (fn) fn();
    }
};

class InvokeHostileTest : public engine::test::EngineTest, public ::testing::WithParamInterface<Hostile> {};
class ScheduleHostileTest : public engine::test::EngineTest {};

}  // namespace

RTTR_REGISTRATION {
    rttr::registration::class_<InvokeProbe>("InvokeHostileTest.InvokeProbe")
        .method("Tick", &InvokeProbe::Tick);
}

namespace {

// Three behaviours with an invocation due in the same frame (A, then the
// hostile B, then C); B acts once and goes on using its closure. Once with
// InvokeRepeating by name, once with one-shot callables.
TEST_P(InvokeHostileTest, InvocationsDueInOnePass) {
    const Hostile h = GetParam();
    for (int named = 1; named >= 0; --named) {
        SCOPED_TRACE(named ? "InvokeRepeating" : "Invoke(callable)");
        // A callable cannot be cancelled or replaced once scheduled.
        if (!named &&
            (h == Hostile::ReenterRemove || h == Hostile::ReenterClear || h == Hostile::ReplaceSelf))
            continue;
        log->Clear();
        auto* root = SceneObject::Create("Root");
        Ref<SceneObject> rootRef(root);
        auto* a = SceneObject::Create("A", root->transform())->AddComponent<InvokeProbe>();
        auto* b = SceneObject::Create("B", root->transform())->AddComponent<InvokeProbe>();
        auto* c = SceneObject::Create("C", root->transform())->AddComponent<InvokeProbe>();
        Ref<InvokeProbe> aRef(a), bRef(b), cRef(c);
        int ta = 0, tb = 0, tc = 0;
        a->ticks = &ta;
        b->ticks = &tb;
        c->ticks = &tc;
        int acted = 0, added = 0;
        bool recursing = true;
        const std::string label(64, 'i');
        std::string seen;
        std::function<void()> recurse;
        std::function<void()> hostile = [&, label] {
            if (acted++ == 0 || (h == Hostile::Recurse && recursing)) {
                switch (h) {
                    case Hostile::DestroyHost:
                        Object::DestroyImmediate(root);
                        break;
                    case Hostile::DestroySelf:
                        Object::DestroyImmediate(b->gameObject());
                        break;
                    case Hostile::DestroyNext:
                        Object::DestroyImmediate(c->gameObject());
                        break;
                    case Hostile::ReenterAdd:
                        b->Invoke([&] { ++added; }, 0.0f);
                        break;
                    case Hostile::ReenterRemove:
                        b->CancelInvoke("Tick");
                        break;
                    case Hostile::ReenterClear:
                        for (InvokeProbe* p : {a, b, c}) p->CancelInvoke();
                        break;
                    case Hostile::ReplaceSelf:
                        b->CancelInvoke("Tick");
                        b->InvokeRepeating("Tick", 0.1f, 0.1f);
                        break;
                    case Hostile::Recurse:
                        if (!named) b->Invoke(recurse, 0.0f);
                        PlayerLoop::Step(0.1f);  // the next invocation is due at once
                        break;
                    default:
                        engine::test::ThrowIfAsked(h);
                }
            }
            seen = label;  // the running closure is still whole
        };
        if (named) {
            b->onTick = hostile;
            for (InvokeProbe* p : {a, b, c}) p->InvokeRepeating("Tick", 0.1f, 0.1f);
        } else {
            recurse = [&tb, hostile] {
                ++tb;
                hostile();
            };
            a->Invoke([a] { a->Tick(); }, 0.1f);
            b->Invoke(recurse, 0.1f);
            c->Invoke([c] { c->Tick(); }, 0.1f);
        }
        Step(1, 0.1f);
        if (engine::test::Throws(h)) {
            EXPECT_EQ(log->Count(LogType::Exception), 1);
            EXPECT_TRUE(log->Contains("Behaviour.Invoke", LogType::Exception));
        } else {
            EXPECT_EQ(seen, label);
        }
        if (h == Hostile::Recurse) {
            EXPECT_EQ(log->Count(LogType::Error), 1);
            EXPECT_TRUE(log->Contains("PlayerLoop.Schedule: callbacks re-entered it more than 32 deep"));
            EXPECT_EQ(tc, 1);
            recursing = false;
            if (named) {
                bRef->CancelInvoke();
            } else {
                Step(1, 0.1f);  // what the stopped chain left due runs once
            }
        } else {
            EXPECT_EQ(log->Count(LogType::Error), 0);
            EXPECT_EQ(ta, 1);
            const bool cSkipped = h == Hostile::DestroyHost || h == Hostile::DestroyNext ||
                                  (named && h == Hostile::ReenterClear);
            EXPECT_EQ(tc, cSkipped ? 0 : 1);
            EXPECT_EQ(added, 0);  // added during the pass: runs from the next frame
        }

        // Still usable: the next frame runs what is pending, once each.
        const int aBefore = ta, bBefore = tb, cBefore = tc;
        int later = 0;
        for (const Ref<InvokeProbe>& p : {aRef, bRef, cRef})
            if (InvokeProbe* q = p.TryGet(); q && !named) q->Invoke([q] { q->Tick(); }, 0.0f);
        auto* lateObj = SceneObject::Create("Later");
        lateObj->AddComponent<InvokeProbe>()->Invoke([&] { ++later; }, 0.0f);
        Step(1, 0.1f);
        const bool allCancelled = named && h == Hostile::ReenterClear;
        const bool bCancelled =
            named && (h == Hostile::ReenterRemove || h == Hostile::ReenterClear || h == Hostile::Recurse);
        // Each that is still there ticks once (a replaced chain once, not twice).
        EXPECT_EQ(ta - aBefore, aRef && !allCancelled ? 1 : 0);
        EXPECT_EQ(tb - bBefore, bRef && !bCancelled ? 1 : 0);
        EXPECT_EQ(tc - cBefore, cRef && !allCancelled ? 1 : 0);
        EXPECT_EQ(added, h == Hostile::ReenterAdd ? 1 : 0);
        EXPECT_EQ(later, 1);
        engine::test::DestroyNowIfAlive(rootRef);
        Object::DestroyImmediate(lateObj);
        Step(1, 0.1f);
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, InvokeHostileTest,
                         ::testing::Values(Hostile::None, Hostile::DestroyHost, Hostile::DestroySelf,
                                           Hostile::DestroyNext, Hostile::ReenterAdd, Hostile::ReenterRemove,
                                           Hostile::ReenterClear, Hostile::ReplaceSelf, Hostile::ThrowStd,
                                           Hostile::ThrowOther, Hostile::Recurse),
                         engine::test::HostileParamName);

// PlayerLoop::Schedule itself, with and without an owner: a throw is logged
// with the queue's name, and the others due in the pass still run in order.
TEST_F(ScheduleHostileTest, AThrowingEntryIsLoggedAndTheOthersRunInOrder) {
    std::string order;
    PlayerLoop::Schedule(0.1f, [&] { order += 'a'; });
    PlayerLoop::Schedule(0.1f, [&] {
        order += 'b';
        engine::test::ThrowOtherFromCallback();
    });
    PlayerLoop::Schedule(0.1f, [&] {
        order += 'c';
        engine::test::ThrowStdFromCallback();
    });
    PlayerLoop::Schedule(0.1f, [&] { order += 'd'; });
    Step(1, 0.1f);
    EXPECT_EQ(order, "abcd");
    EXPECT_EQ(log->Count(LogType::Exception), 2);
    EXPECT_TRUE(log->Contains("PlayerLoop.Schedule: a thrown value that is not an exception"));
    EXPECT_TRUE(log->Contains("PlayerLoop.Schedule: std::runtime_error: hostile callback"));
}

}  // namespace
