// Timed calls (OUTimeCall, OUSelfDestroy) whose callback destroys, replaces or
// clears itself, throws or runs its unit again.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Core/SceneObject.h"
#include "TessorCodeTool/Behaviours/Units/OUSelfDestroy.h"
#include "TessorCodeTool/Behaviours/Units/OUTimeCall.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"

namespace Tessor::test {

using engine::Object;
using engine::Ref;
using engine::SceneObject;
using engine::test::Hostile;

class TimeCallHostileTest : public engine::test::EngineTest, public ::testing::WithParamInterface<Hostile> {};
class SelfDestroyHostileTest : public engine::test::EngineTest,
                               public ::testing::WithParamInterface<Hostile> {};

// Three looping units due in the same frame (A, the hostile B, C); B's onCall
// acts once and then reads its argument and closure.
TEST_P(TimeCallHostileTest, CallsDueInOneFrame) {
    const Hostile h = GetParam();
    auto* root = SceneObject::Create("Timers");
    Ref<SceneObject> rootRef(root);
    int calls[3] = {0, 0, 0}, replaced = 0, added = 0;
    OUTimeCall* units[3];
    for (int i = 0; i < 3; ++i) {
        units[i] = SceneObject::Create("T", root->transform())->AddComponent<OUTimeCall>();
        units[i]->time = 0.1f;
        units[i]->isLoop = true;
        // Forty characters do not fit the inline buffer of the common std::string implementations,
        // so the text lives on the heap, where a read after the unit is destroyed shows up more
        // readily, above all under a memory checker.
        units[i]->arg = std::string(40, static_cast<char>('a' + i));
        int* n = &calls[i];
        units[i]->onCall = [n](const std::string&) { ++*n; };
    }
    // The raw pointers in units can dangle once B has acted, so survival is asked of these Refs.
    Ref<OUTimeCall> aRef(units[0]), bRef(units[1]), cRef(units[2]);
    const std::string label(64, 'c');
    std::string seen;
    bool acted = false;
    OUTimeCall* b = units[1];
    // label is captured by copy and so lives inside the closure. Destroying B or assigning to its
    // onCall ends the stored closure during its own call, so the last read of label and arg holds
    // only if the caller keeps both alive until the callback returns.
    b->onCall = [&, label](const std::string& arg) {
        ++calls[1];
        // Other cases act once, so that the next frame shows plain behaviour; Recurse must act at
        // each level to build the chain.
        if (!acted || h == Hostile::Recurse) {
            acted = true;
            switch (h) {
                case Hostile::DestroyHost:
                    Object::DestroyImmediate(root);
                    break;
                case Hostile::DestroySelf:
                    Object::DestroyImmediate(b->gameObject());
                    break;
                case Hostile::DestroyNext:
                    Object::DestroyImmediate(units[2]->gameObject());
                    break;
                case Hostile::ReenterAdd: {
                    auto* u = SceneObject::Create("Later", root->transform())->AddComponent<OUTimeCall>();
                    // A time of 0 makes the new unit due at once, so only the rule that it waits
                    // for the next frame keeps added at 0 in the first check.
                    u->time = 0.0f;
                    u->onCall = [&](const std::string&) { ++added; };
                    break;
                }
                case Hostile::ReenterRemove:
                    b->isActive = false;
                    break;
                case Hostile::ReenterClear:
                    b->onCall = nullptr;
                    break;
                case Hostile::ReplaceSelf:
                    // The new closure overwrites the one that is running. Its reference capture
                    // binds to the test's own counter, not to the old closure, so it stays valid
                    // in the next frame.
                    b->onCall = [&](const std::string&) { ++replaced; };
                    break;
                case Hostile::Recurse:
                    b->Update();  // due again at once: a chain without end
                    break;
                default:
                    engine::test::ThrowIfAsked(h);
            }
        }
        seen = label + arg;  // the argument and the running closure are still whole
    };
    // One frame of 0.1 s reaches the 0.1 s wait of all three units together.
    Step(1, 0.1f);
    // A throw leaves the callback before seen is assigned, so the text is compared only in the
    // other cases.
    if (engine::test::Throws(h)) {
        EXPECT_EQ(log->Count(engine::LogType::Exception), 1);
        EXPECT_TRUE(log->Contains("OUTimeCall.onCall", engine::LogType::Exception));
    } else {
        EXPECT_EQ(seen, label + std::string(40, 'b'));
    }
    if (h == Hostile::Recurse) {
        // The depth limit gives one error for the whole chain, not one per level.
        EXPECT_EQ(log->Count(engine::LogType::Error), 1);
        EXPECT_TRUE(log->Contains("OUTimeCall.onCall: callbacks re-entered it more than 32 deep"));
        EXPECT_EQ(calls[1], 32);
        acted = false;
        // Without this the chain would start again in the next frame and add to the 32 calls.
        b->onCall = nullptr;
    } else {
        EXPECT_EQ(log->Count(engine::LogType::Error), 0);
        EXPECT_EQ(calls[1], 1);
    }
    // A comes before B, so nothing B does can take back its call. C comes after: it misses its
    // call only when B destroyed it, directly or with the root, and still gets it when B threw.
    EXPECT_EQ(calls[0], 1);
    const bool cGone = h == Hostile::DestroyHost || h == Hostile::DestroyNext;
    EXPECT_EQ(calls[2], cGone ? 0 : 1);
    EXPECT_EQ(added, 0);  // a unit added during the frame calls from the next one

    // Still usable: the next frame calls every unit left, once.
    Step(1, 0.1f);
    EXPECT_EQ(calls[0], aRef ? 2 : 1);
    EXPECT_EQ(calls[2], cRef ? 2 : (cGone ? 0 : 1));
    // B makes no counted call in the second frame if it is gone, switched off or without a
    // callback; a replacement does run, but counts in replaced. None gives 1 + 1 = 2, ReplaceSelf
    // 1 + 0 = 1 and Recurse 32 + 0 = 32. A callback that threw stays set and is called again.
    const bool bSilent = !bRef || h == Hostile::ReenterRemove || h == Hostile::ReenterClear ||
                         h == Hostile::ReplaceSelf || h == Hostile::Recurse;
    EXPECT_EQ(calls[1], (h == Hostile::Recurse ? 32 : 1) + (bSilent ? 0 : 1));
    EXPECT_EQ(replaced, h == Hostile::ReplaceSelf ? 1 : 0);
    EXPECT_EQ(added, h == Hostile::ReenterAdd ? 1 : 0);
    // The closures point at this function's locals, so the units that hold them have to go before
    // it returns.
    engine::test::DestroyNowIfAlive(rootRef);
}

// A new Hostile value runs only once it is listed here, and without a case in the switch it falls
// to default.
INSTANTIATE_TEST_SUITE_P(Hostile, TimeCallHostileTest,
                         ::testing::Values(Hostile::None, Hostile::DestroyHost, Hostile::DestroySelf,
                                           Hostile::DestroyNext, Hostile::ReenterAdd, Hostile::ReenterRemove,
                                           Hostile::ReenterClear, Hostile::ReplaceSelf, Hostile::ThrowStd,
                                           Hostile::ThrowOther, Hostile::Recurse),
                         engine::test::HostileParamName);

// Three units that remove their objects in the same frame (A, the hostile B,
// C); B's onCheckDestroy acts once and reads its closure.
TEST_P(SelfDestroyHostileTest, ObjectsRemovedInOneFrame) {
    const Hostile h = GetParam();
    auto* root = SceneObject::Create("Shots");
    Ref<SceneObject> rootRef(root);
    int checks[3] = {0, 0, 0}, replaced = 0;
    OUSelfDestroy* units[3];
    Ref<SceneObject> objs[3];
    for (int i = 0; i < 3; ++i) {
        units[i] = SceneObject::Create("S", root->transform())->AddComponent<OUSelfDestroy>();
        units[i]->time = 0.1f;
        objs[i] = Ref<SceneObject>(units[i]->gameObject());
        int* n = &checks[i];
        units[i]->onCheckDestroy = [n] { return ++*n > 0; };
    }
    OUSelfDestroy* b = units[1];
    Ref<SceneObject> added;
    const std::string label(64, 's');
    std::string seen;
    bool acted = false;
    b->onCheckDestroy = [&, label] {
        ++checks[1];
        if (!acted || h == Hostile::Recurse) {
            acted = true;
            switch (h) {
                case Hostile::DestroyHost:
                    Object::DestroyImmediate(root);
                    break;
                case Hostile::DestroySelf:
                    Object::DestroyImmediate(b->gameObject());
                    break;
                case Hostile::DestroyNext:
                    Object::DestroyImmediate(units[2]->gameObject());
                    break;
                case Hostile::ReenterAdd: {
                    auto* u = SceneObject::Create("Later")->AddComponent<OUSelfDestroy>();
                    u->time = 0.1f;
                    added = Ref<SceneObject>(u->gameObject());
                    break;
                }
                case Hostile::ReenterClear:
                    b->onCheckDestroy = nullptr;
                    break;
                case Hostile::ReplaceSelf:
                    // The swap comes too late to be called: B's object goes in this same turn,
                    // which is why replaced stays 0.
                    b->onCheckDestroy = [&] { return ++replaced > 0; };
                    break;
                case Hostile::Recurse:
                    // B's object still exists here, as it is removed only after the callback
                    // returns, so Update can find the unit due again.
                    b->Update();  // due again at once: a chain without end
                    break;
                default:
                    engine::test::ThrowIfAsked(h);
            }
        }
        seen = label;  // the running closure is still whole
        return true;
    };
    Step(2, 0.1f);  // the time counts from the first frame
    if (engine::test::Throws(h)) {
        EXPECT_EQ(log->Count(engine::LogType::Exception), 1);
        EXPECT_TRUE(log->Contains("OUSelfDestroy.onCheckDestroy", engine::LogType::Exception));
    } else {
        EXPECT_EQ(seen, label);
    }
    if (h == Hostile::Recurse) {
        EXPECT_EQ(log->Count(engine::LogType::Error), 1);
        EXPECT_TRUE(log->Contains("OUSelfDestroy.onCheckDestroy: callbacks re-entered it more than 32 deep"));
        EXPECT_EQ(checks[1], 32);
    } else {
        EXPECT_EQ(log->Count(engine::LogType::Error), 0);
        EXPECT_EQ(checks[1], 1);
    }
    EXPECT_EQ(checks[0], 1);
    const bool cGone = h == Hostile::DestroyHost || h == Hostile::DestroyNext;
    EXPECT_EQ(checks[2], cGone ? 0 : 1);
    // Each unit removed its object, whatever its callback did.
    for (const Ref<SceneObject>& o : objs) EXPECT_FALSE(o);
    EXPECT_EQ(replaced, 0);

    // Still usable: a unit added from the callback removes its object in its turn.
    if (h == Hostile::ReenterAdd) {
        // The new unit must still be waiting, as its count begins with its own first frame; two
        // further frames of 0.1 s finish it.
        ASSERT_TRUE(added);
        Step(2, 0.1f);
        EXPECT_FALSE(added);
    }
    engine::test::DestroyNowIfAlive(rootRef);
}

// ReenterRemove is not listed, as the switch above has no case for it.
INSTANTIATE_TEST_SUITE_P(Hostile, SelfDestroyHostileTest,
                         ::testing::Values(Hostile::None, Hostile::DestroyHost, Hostile::DestroySelf,
                                           Hostile::DestroyNext, Hostile::ReenterAdd, Hostile::ReenterClear,
                                           Hostile::ReplaceSelf, Hostile::ThrowStd, Hostile::ThrowOther,
                                           Hostile::Recurse),
                         engine::test::HostileParamName);

}  // namespace Tessor::test
