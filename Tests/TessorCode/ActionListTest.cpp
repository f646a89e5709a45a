/*
 * Checks that a list of callbacks copes with being changed, destroyed, thrown through or
 * re-entered by one of its own callbacks. Three callbacks run in the order they were added; the
 * middle one takes the action chosen by the test parameter, and counters captured by reference
 * record which ones ran. The first pass is checked with the action in it; then, unless the owner
 * was destroyed, a second pass shows what the action left in the list. A separate test covers
 * copies of a list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/CallOut.h"
#include "Engine/Core/SceneObject.h"
#include "TessorCode/Core/ActionList.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"

using engine::test::Hostile;
using Tessor::ActionList;

namespace {

// A behaviour that owns a list, as game code does.
struct ActionListOwner : engine::Behaviour {
    ActionList<int> onValue{"ActionListOwner.onValue"};
};

class ActionListHostileTest : public engine::test::EngineTest,
                              public ::testing::WithParamInterface<Hostile> {};

}  // namespace

// Three callbacks; the middle one acts once, then goes on using its closure
// and the list's owner. Invoked from outside any call-out.
TEST_P(ActionListHostileTest, CallbacksOfOnePass) {
    const Hostile h = GetParam();
    auto* go = engine::SceneObject::Create("Owner");
    auto* owner = go->AddComponent<ActionListOwner>();
    engine::Ref<ActionListOwner> ownerRef(owner);
    int first = 0, next = 0, added = 0, replaced = 0, acted = 0, selfId = 0, nextId = 0;
    // 64 characters do not fit the in-place buffer of the common std::string implementations, so
    // the closure's copy lives on the heap and would be lost if the entry were freed in mid-call.
    const std::string label(64, 'a');
    std::string seen;
    owner->onValue.Add([&](int) { ++first; });
    selfId = owner->onValue.Add([&, label](int v) {
        if (acted++ == 0 || h == Hostile::Recurse) {
            switch (h) {
                case Hostile::DestroyHost:
                    engine::Object::DestroyImmediate(go);
                    break;
                case Hostile::ReenterAdd:
                    owner->onValue.Add([&](int) { ++added; });
                    break;
                case Hostile::ReenterRemove:
                    // This removes the entry still to come, not the running one; ReplaceSelf
                    // covers the removal of the running one.
                    owner->onValue.Remove(nextId);
                    break;
                case Hostile::ReenterClear:
                    owner->onValue.Clear();
                    break;
                case Hostile::ReplaceSelf:
                    owner->onValue.Remove(selfId);
                    owner->onValue.Add([&](int) { ++replaced; });
                    break;
                case Hostile::Recurse:
                    owner->onValue.Invoke(v + 1);
                    break;
                default:
                    engine::test::ThrowIfAsked(h);
            }
        }
        seen = label;                 // the running closure is whole
        (void)owner->onValue.size();  // and the owner readable
    });
    nextId = owner->onValue.Add([&](int) { ++next; });
    owner->onValue.Invoke(1);
    if (engine::test::Throws(h)) {
        EXPECT_TRUE(log->Contains("ActionListOwner.onValue"));
    } else {
        EXPECT_EQ(seen, label);
    }
    if (h == Hostile::Recurse) {
        EXPECT_TRUE(log->Contains("ActionListOwner.onValue: callbacks re-entered it more than 32 deep"));
        EXPECT_EQ(first, next);  // once per completed pass
        // Each pass counts first, then recurses; at the limit the inner Invoke is refused, and
        // next runs as the passes unwind.
        EXPECT_EQ(first, engine::kMaxCallOutDepth);
        // In this case the callback recurses on every call, so it has to go before the single
        // counts below can hold.
        owner->onValue.Remove(selfId);
        first = next = 0;
    } else {
        // first runs before the middle callback, so even Clear comes too late to stop it.
        EXPECT_EQ(first, 1);
        // A callback removed (or cleared) during the pass does not run in it.
        const bool nextGone = h == Hostile::ReenterRemove || h == Hostile::ReenterClear;
        EXPECT_EQ(next, nextGone ? 0 : 1);
        EXPECT_EQ(added, 0);
        EXPECT_EQ(replaced, 0);
        first = next = 0;
    }
    if (h == Hostile::DestroyHost) {
        EXPECT_FALSE(ownerRef);
        return;
    }
    // Still usable: the next pass runs the callbacks left, once each.
    owner->onValue.Invoke(2);
    EXPECT_EQ(first, h == Hostile::ReenterClear ? 0 : 1);
    EXPECT_EQ(next, h == Hostile::ReenterClear || h == Hostile::ReenterRemove ? 0 : 1);
    EXPECT_EQ(added, h == Hostile::ReenterAdd ? 1 : 0);
    EXPECT_EQ(replaced, h == Hostile::ReplaceSelf ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Hostile, ActionListHostileTest,
                         ::testing::Values(Hostile::DestroyHost, Hostile::ReenterAdd, Hostile::ReenterRemove,
                                           Hostile::ReenterClear, Hostile::ReplaceSelf, Hostile::ThrowStd,
                                           Hostile::ThrowOther, Hostile::Recurse),
                         engine::test::HostileParamName);

TEST(ActionListTest, ACopyHasEntriesOfItsOwn) {
    int calls = 0;
    ActionList<> a;
    const int id = a.Add([&] { ++calls; });
    ActionList<> b = a;
    // The copy keeps the ids, so the id from a also finds the entry in b.
    b.Remove(id);
    a.Invoke();
    b.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(b.empty());
}
