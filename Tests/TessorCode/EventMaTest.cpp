/*
 * Drives the static event bus through registration, notification and removal under integer ids,
 * then has a handler misbehave in the middle of a pass. A test registers handlers, notifies an id
 * and compares the strings the listeners collected, so order and content are checked together.
 * Registrations are shared state that outlives a test, so the fixture clears them before it makes
 * its two listeners. The later tests go through a listener's event control, which records what it
 * registered and removes it in one call. The parameterised test runs one scenario per hostile
 * action and ends by notifying again, to show that the bus still delivers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/CallOut.h"
#include "TessorCode/Core/BaseMono.h"
#include "TessorCode/Events/EventControl.h"
#include "TessorCode/Events/EventMa.h"
#include "TessorCode/Events/FrameworkEvents.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"

using namespace Tessor;
using engine::LogType;

namespace {

// Its handlers differ in signature, because an id accepts a single signature and the tests need
// several. They share one vector, so a single comparison also proves the order of calls across
// ids.
class Listener : public BaseMono {
    RTTR_ENABLE(BaseMono)
public:
    std::vector<std::string> calls;
    void OnPing() { calls.push_back("ping"); }
    void OnText(const std::string& t) { calls.push_back(t); }
    void OnTwo(std::string a, int b) { calls.push_back(a + std::to_string(b)); }
    void OnFour(int a, int b, int c, int d) { calls.push_back(std::to_string(a + b + c + d)); }
    // The cast on a reference throws std::bad_cast if the event is not a UIPopTextArgs, so reading
    // the text also proves that the derived object arrived whole.
    void OnArgs(const BaseEventArgs& e) { calls.push_back(dynamic_cast<const UIPopTextArgs&>(e).text); }
    void OnObject(engine::Object* o) { calls.push_back(o ? o->name() : "none"); }
};

class EventMaTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Clear is called on a temporary, yet it empties the list that the static calls use.
        // Without it, handlers of an earlier test could still sit under the same ids.
        EventMa{}.Clear();
        a = engine::SceneObject::Create("A")->AddComponent<Listener>();
        b = engine::SceneObject::Create("B")->AddComponent<Listener>();
    }
    // Both belong to their scene objects, not to the fixture. A test that destroys one of those
    // objects must not touch the pointer afterwards.
    Listener* a = nullptr;
    Listener* b = nullptr;
    static constexpr int kId = 42;
};

}  // namespace

TEST_F(EventMaTest, NotifyingNothingRegisteredIsSilent) {
    // Two cases must stay silent: an id never registered, and one whose last handler was removed.
    EventMa::Notify(kId);
    EventMa::Register(kId, a, &Listener::OnPing);
    EventMa::Unregister(kId, a, &Listener::OnPing);
    EventMa::Notify(kId);
    EXPECT_TRUE(EventMa::HasEntry(kId));  // the key stays
    EXPECT_TRUE(a->calls.empty());
    EXPECT_EQ(log->size(), 0u);
}

TEST_F(EventMaTest, SameHandlerTwiceIsCalledTwiceAndOneUnregisterLeavesOne) {
    EventMa::Register(kId, a, &Listener::OnPing);
    EventMa::Register(kId, a, &Listener::OnPing);
    EventMa::Notify(kId);
    EXPECT_EQ(a->calls.size(), 2u);
    // A freshly made handler for the same owner and method is equal.
    EventMa::UnregisterMain(kId, EventHandler::Method(a, &Listener::OnPing));
    a->calls.clear();
    EventMa::Notify(kId);
    EXPECT_EQ(a->calls.size(), 1u);
    // Another owner's handler is not equal: nothing removed.
    EventMa::Unregister(kId, b, &Listener::OnPing);
    // Of a's two registrations one was removed, and the try with b took nothing. That try does not
    // throw either, since b's handler has the same signature.
    EXPECT_EQ(EventMa::HandlerCount(kId), 1u);
}

TEST_F(EventMaTest, DeliversZeroToFourTypedValuesInOrder) {
    EventMa::Register(1, a, &Listener::OnPing);
    EventMa::Register(2, a, &Listener::OnText);
    EventMa::Register(3, a, &Listener::OnTwo);
    EventMa::Register(4, a, &Listener::OnFour);
    EventMa::Notify(1);
    EventMa::Notify(2, std::string("scene"));
    EventMa::Notify(3, std::string("n"), 5);
    EventMa::Notify(4, 1, 2, 3, 4);
    // NotifyMain takes the values already packed as EventArg and must reach OnTwo just as the
    // typed form does: "m" and 6 give "m6". The "10" before it in the expected list is OnFour's
    // sum 1 + 2 + 3 + 4.
    EventMa::NotifyMain(3, {EventArg(std::string("m")), EventArg(6)});
    EXPECT_EQ(a->calls, (std::vector<std::string>{"ping", "scene", "n5", "10", "m6"}));
}

TEST_F(EventMaTest, DerivedValuesReachBaseParameters) {
    EventMa::Register(5, a, &Listener::OnArgs);
    UIPopTextArgs pop;
    pop.text = "hello";
    EventMa::Notify(5, pop);
    EventMa::Register(6, a, &Listener::OnObject);
    engine::SceneObject* go = b->gameObject();
    // The argument is a SceneObject pointer while the handler takes an Object pointer, so the bus
    // has to accept the upcast. The name it reads back is "B", the object that carries b.
    EventMa::Notify(6, go);
    EXPECT_EQ(a->calls, (std::vector<std::string>{"hello", "B"}));
}

TEST_F(EventMaTest, DifferentSignatureIsRefusedWithTheError) {
    EventMa::Register(kId, a, &Listener::OnPing);
    // The handler already there fixes the signature of the id. A different one is refused with a
    // log line rather than an exception, so the count stays at 1.
    EventMa::Register(kId, a, &Listener::OnText);
    EXPECT_TRUE(log->Contains("AddEvent == null, id is 42", LogType::Error));
    EXPECT_EQ(EventMa::HandlerCount(kId), 1u);
    EventMa::Notify(kId);
    EXPECT_EQ(a->calls, std::vector<std::string>{"ping"});
    // Unregistering with a different signature fails to the caller and removes nothing.
    EXPECT_THROW(EventMa::Unregister(kId, a, &Listener::OnText), EventSignatureException);
    EXPECT_EQ(EventMa::HandlerCount(kId), 1u);
    // Once empty, the identifier takes any signature.
    EventMa::Unregister(kId, a, &Listener::OnPing);
    EventMa::Register(kId, a, &Listener::OnText);
    EXPECT_EQ(EventMa::HandlerCount(kId), 1u);
}

TEST_F(EventMaTest, ArgumentMismatchReachesTheNotifierAndStopsThePass) {
    EventMa::Register(kId, a, &Listener::OnText);
    EventMa::Register(kId, b, &Listener::OnText);
    try {
        EventMa::Notify(kId);
        FAIL() << "no error";
    } catch (const EventArgumentException& e) {
        EXPECT_STREQ(e.what(), "Parameter count mismatch.");
    }
    // Here the count is right and the type is wrong: an int for a string parameter. Both kinds of
    // mismatch raise the same exception type before a handler has run.
    EXPECT_THROW(EventMa::Notify(kId, 3), EventArgumentException);
    EXPECT_TRUE(a->calls.empty());
    EXPECT_TRUE(b->calls.empty());
    // A handler's own error travels out as well; later handlers are skipped.
    EventMa::Register(kId, EventHandler::Func<const std::string&>(
                               a, [](const std::string&) { throw std::runtime_error("handler failed"); }));
    // The throwing handler was added last. Taking both text handlers out and adding b's again
    // leaves the order thrower, b; otherwise b would run before the throw and its empty list would
    // prove nothing.
    EventMa::Unregister(kId, a, &Listener::OnText);
    EventMa::Unregister(kId, b, &Listener::OnText);
    EventMa::Register(kId, b, &Listener::OnText);
    EXPECT_THROW(EventMa::Notify(kId, std::string("x")), std::runtime_error);
    EXPECT_TRUE(b->calls.empty());
}

TEST_F(EventMaTest, PassRunsOnASnapshot) {
    // The first handler removes the second and adds a third.
    EventMa::Register(kId, EventHandler::Func<>(a, [&] {
                          a->calls.push_back("first");
                          EventMa::Unregister(kId, b, &Listener::OnPing);
                          // This goes into the live list, not into the pass that is running, so a
                          // hears its ping only from the next notification on.
                          EventMa::Register(kId, a, &Listener::OnPing);
                      }));
    EventMa::Register(kId, b, &Listener::OnPing);
    EventMa::Notify(kId);
    EXPECT_EQ(a->calls, std::vector<std::string>{"first"});
    EXPECT_EQ(b->calls, std::vector<std::string>{"ping"});  // still called in that pass
    a->calls.clear();
    b->calls.clear();
    // The live list now holds the lambda and one OnPing of a. The lambda runs again and registers
    // another OnPing, which this pass does not see, so a gets one "ping" and not two.
    EventMa::Notify(kId);
    EXPECT_EQ(a->calls, (std::vector<std::string>{"first", "ping"}));
    EXPECT_TRUE(b->calls.empty());
}

TEST_F(EventMaTest, DestroyedOwnerIsDroppedLazilyWithOneWarning) {
    // A plain scene object has no event control to unregister for it, so its handler stays on the
    // bus after it is destroyed.
    auto* plain = engine::SceneObject::Create("Plain");
    int calls = 0;
    EventMa::Register(kId, EventHandler::Func<>(plain, [&] { ++calls; }));
    EventMa::Register(kId, a, &Listener::OnPing);
    engine::Object::DestroyImmediate(plain);
    EXPECT_EQ(EventMa::HandlerCount(kId), 2u);  // nothing happens until the next notification
    EventMa::Notify(kId);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(a->calls.size(), 1u);
    EXPECT_EQ(log->Count(LogType::Warning), 1);
    EXPECT_TRUE(log->Contains("gateList[i].Target == null, id is 42", LogType::Warning));
    // The dead entry was removed along with the first warning, so a second pass has nothing left
    // to warn about.
    EventMa::Notify(kId);
    EXPECT_EQ(log->Count(LogType::Warning), 1);
    EXPECT_EQ(EventMa::HandlerCount(kId), 1u);
}

TEST_F(EventMaTest, FreeHandlersAndPlainOwnersAreNeverDropped) {
    int calls = 0;
    // The address of this variable identifies the handler. Closures cannot be compared, so the
    // removal builds a handler with an empty function but the same owner and key, and that counts
    // as equal.
    static const int key = 0;
    EventMa::Register(kId, EventHandler::Func<>(
                               nullptr, [&] { ++calls; }, &key));
    EventMa::Notify(kId);
    EventMa::Unregister(kId, EventHandler::Func<>(nullptr, {}, &key));
    EventMa::Notify(kId);
    EXPECT_EQ(calls, 1);
}

TEST_F(EventMaTest, ControlDropsAllItsRegistrations) {
    a->eventc.RegisterEvent(1, a, &Listener::OnPing);
    // The control keeps one record per call, duplicates included, so its single unregister call
    // removes both. Id 1 goes from three handlers to the one of b.
    a->eventc.RegisterEvent(1, a, &Listener::OnPing);
    a->eventc.RegisterEvent(2, a, &Listener::OnText);
    EventMa::Register(1, b, &Listener::OnPing);
    a->eventc.UnRegisterEvent();
    EXPECT_TRUE(a->eventc.eventDataList.empty());
    EXPECT_EQ(EventMa::HandlerCount(1), 1u);
    EXPECT_EQ(EventMa::HandlerCount(2), 0u);
}

TEST_F(EventMaTest, ControlKeepsRefusedRecordsAndStopsAtAMismatch) {
    EventMa::Register(1, b, &Listener::OnPing);
    a->eventc.RegisterEvent(1, a, &Listener::OnText);  // refused by the bus
    // The control records the registration even though the bus refused it. Its later removal then
    // meets b's signature under id 1 and throws, and the record stays in the list.
    EXPECT_EQ(a->eventc.eventDataList.size(), 1u);
    EXPECT_THROW(a->eventc.UnRegisterEvent(), EventSignatureException);
    EXPECT_EQ(a->eventc.eventDataList.size(), 1u);
}

TEST_F(EventMaTest, DestroyedBaseMonoUnregistersItsEvents) {
    a->eventc.RegisterEvent(1, a, &Listener::OnPing);
    // Destroying the object takes its component along, and with it the registrations made through
    // eventc. The bus is left without a dead owner, hence no warning below.
    engine::Object::DestroyImmediate(a->gameObject());
    EXPECT_EQ(EventMa::HandlerCount(1), 0u);
    EventMa::Notify(1);
    EXPECT_EQ(log->Count(LogType::Warning), 0);
}

namespace {
using engine::test::Hostile;

class EventMaHostileTest : public EventMaTest, public ::testing::WithParamInterface<Hostile> {};

class HostileListener : public BaseMono {
    RTTR_ENABLE(BaseMono)
public:
    std::vector<std::string> calls;
    void OnValue(int v) { calls.push_back(std::to_string(v)); }
};
}  // namespace

// The bus delivers to `first`, the hostile handler owned by `host`, and `next`
// (member handlers); the hostile one acts, then goes on using its owner and its
// own closure, as a real handler does.
TEST_P(EventMaHostileTest, HandlersOfOneIdentifier) {
    const Hostile h = GetParam();
    EventMa::Register(kId, a, &Listener::OnText);  // a text handler under another identifier
    auto* hostObj = engine::SceneObject::Create("Host");
    auto* host = hostObj->AddComponent<HostileListener>();
    auto* nextObj = engine::SceneObject::Create("Next");
    auto* next = nextObj->AddComponent<HostileListener>();
    auto* first = engine::SceneObject::Create("First")->AddComponent<HostileListener>();
    // The raw pointers do not show whether their object was destroyed; these references turn null
    // when it was, and the checks below rely on that.
    engine::Ref<HostileListener> hostRef(host), nextRef(next), firstRef(first);
    constexpr int id = 7;
    int added = 0, replaced = 0, depth = 0;
    // Three separate addresses give three handler identities; the equal values do not matter. With
    // hostKey the running handler can remove itself by building an equal one with an empty body.
    static const int addedKey = 0, hostKey = 0, replacedKey = 0;
    std::string label(64, 'h');  // on the heap inside the closure
    std::string seen;
    bool acted = false;
    // label and host are copied into the closure and the rest is held by reference. If the bus
    // freed the closure while it ran, reading label afterwards would touch freed memory.
    auto act = [&, label, host](int v) {
        // Acts in the first notification (and in its recursion), not later.
        switch (acted && h != Hostile::Recurse ? Hostile::None : h) {
            case Hostile::DestroySelf:
                engine::Object::DestroyImmediate(hostObj);
                break;
            case Hostile::DestroyNext:
                engine::Object::DestroyImmediate(nextObj);
                break;
            case Hostile::ReenterAdd:
                EventMa::Register(id, EventHandler::Func<int>(
                                          nullptr, [&](int) { ++added; }, &addedKey));
                break;
            case Hostile::ReenterRemove:
                EventMa::Unregister(id, EventHandler::Func<int>(host, {}, &hostKey));
                break;
            case Hostile::ReenterClear:
                EventMa{}.Clear();
                break;
            case Hostile::ReplaceSelf:
                EventMa::Unregister(id, EventHandler::Func<int>(host, {}, &hostKey));
                EventMa::Register(id, EventHandler::Func<int>(
                                          host, [&](int) { ++replaced; }, &replacedKey));
                break;
            case Hostile::Recurse:
                ++depth;
                // The first Notify opens pass 1 and each handler call opens one more. In pass 32
                // the call made here is refused with an error line, then the passes unwind and
                // each goes on to `next`.
                EventMa::Notify(id, depth);
                break;
            default:
                engine::test::ThrowIfAsked(h);
        }
        // A throwing action leaves before this is set, and recursion ignores it. Both would act
        // again in a later notification, so the test unregisters the handler itself in those
        // cases.
        acted = true;
        host->calls.push_back(std::to_string(v));  // its owner is still readable
        seen = label;                              // the running closure is still whole
    };
    EventMa::Register(id, first, &HostileListener::OnValue);
    EventMa::Register(id, EventHandler::Func<int>(host, act, &hostKey));
    EventMa::Register(id, next, &HostileListener::OnValue);
    if (engine::test::Throws(h)) {
        // The bus does not catch: the error reaches the notifier and ends the pass.
        if (h == Hostile::ThrowStd) {
            EXPECT_THROW(EventMa::Notify(id, 1), std::runtime_error);
        } else {
            EXPECT_THROW(EventMa::Notify(id, 1), int);
        }
        EXPECT_TRUE(next->calls.empty());
        EventMa::Unregister(id, EventHandler::Func<int>(host, {}, &hostKey));
    } else {
        EventMa::Notify(id, 1);
        EXPECT_EQ(seen, label);
    }
    switch (h) {
        case Hostile::DestroySelf:
            EXPECT_FALSE(hostRef);
            EXPECT_EQ(next->calls, std::vector<std::string>{"1"});
            break;
        case Hostile::DestroyNext:
            EXPECT_FALSE(nextRef);
            // Only one notification has run so far, so the warning came from the pass in which the
            // owner died. The snapshot keeps a removed handler in the pass, but not one whose
            // owner is gone.
            EXPECT_TRUE(log->Contains("gateList[i].Target == null, id is 7", LogType::Warning));
            break;
        case Hostile::Recurse: {
            // Every completed pass called the other handlers once; the chain
            // was stopped with one error line.
            EXPECT_EQ(log->Count(LogType::Error), 1);
            EXPECT_TRUE(log->Contains("EventMa.Notify: callbacks re-entered it more than 32 deep"));
            EXPECT_EQ(first->calls.size(), next->calls.size());
            // 32 passes were opened and each reached `first` on the way in and `next` on the way
            // out, so both heard 32 calls.
            EXPECT_EQ(first->calls.size(), static_cast<size_t>(engine::kMaxCallOutDepth));
            EventMa::Unregister(id, EventHandler::Func<int>(host, {}, &hostKey));
            break;
        }
        case Hostile::ThrowStd:
        case Hostile::ThrowOther:
            break;
        default:
            // The snapshot: the pass called every handler once.
            EXPECT_EQ(first->calls, std::vector<std::string>{"1"});
            EXPECT_EQ(next->calls, std::vector<std::string>{"1"});
            EXPECT_EQ(added, 0);
            EXPECT_EQ(replaced, 0);
    }
    // Still usable: the next notification reaches the handlers left, once each.
    for (auto* l : {firstRef.TryGet(), nextRef.TryGet(), hostRef.TryGet()}) {
        // Destroyed listeners come back as null and are passed over. Clearing the rest lets the
        // checks below see the second notification alone.
        if (l) l->calls.clear();
    }
    EventMa::Notify(id, 2);
    if (h == Hostile::ReenterClear) {
        EXPECT_TRUE(first->calls.empty());
    } else {
        EXPECT_EQ(first->calls, std::vector<std::string>{"2"});
    }
    if (h == Hostile::ReenterAdd) {
        // The handler no longer acts the second time, so the one added in the first pass is alone
        // and runs once.
        EXPECT_EQ(added, 1);
    }
    if (h == Hostile::ReplaceSelf) {
        EXPECT_EQ(replaced, 1);
    }
    if (h == Hostile::ReenterRemove || h == Hostile::ReenterClear || h == Hostile::ReplaceSelf ||
        engine::test::Throws(h) || h == Hostile::Recurse) {
        // In these cases the host lives on but its original handler is off the bus. The
        // replacement counts in `replaced` and does not write to the host's list.
        EXPECT_TRUE(host->calls.empty());
    }
    if (h == Hostile::DestroySelf) {
        EXPECT_EQ(next->calls, std::vector<std::string>{"2"});
    }
    if (h != Hostile::ReenterClear) {
        // Trouble under one id must not disturb another: a's text handler still answers after a
        // throw or a stopped recursion. Clear is the exception, as it empties every id.
        EventMa::Notify(kId, std::string("t"));
        EXPECT_EQ(a->calls, std::vector<std::string>{"t"});
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, EventMaHostileTest,
                         ::testing::Values(Hostile::DestroySelf, Hostile::DestroyNext, Hostile::ReenterAdd,
                                           Hostile::ReenterRemove, Hostile::ReenterClear,
                                           Hostile::ReplaceSelf, Hostile::ThrowStd, Hostile::ThrowOther,
                                           Hostile::Recurse),
                         engine::test::HostileParamName);

TEST(EventArgsTest, EventIdsDifferPerClass) {
    std::vector<int> ids{
        TessorInitArgs::EventId,      GameInitArgs::EventId,       SystemInitArgs::EventId,
        ABLoadCompleteArgs::EventId,  StartLoadSceneArgs::EventId, EndLoadEndSceneArgs::EventId,
        Scene3DPackInitArgs::EventId, UIPopTextArgs::EventId,      WebGMJsonArgs::EventId,
        WebGMEditorArgs::EventId,     EventStarSMBArgs::EventId,   BloodBounceArgs::EventId,
        DeadGameObjArgs::EventId,     Collision2DArgs::EventId,    EntityMoveCollision2DArgs::EventId,
        UIGuideArgs::EventId,         UIGuideBeginArgs::EventId,   NullEventArgs::EventId};
    // Sorting puts equal ids side by side, where adjacent_find can see them: 3, 7, 3 becomes 3, 3,
    // 7. A new event class has to be added to the list by hand to be covered.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}
