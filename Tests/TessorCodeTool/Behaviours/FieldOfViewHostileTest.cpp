// FieldOfView.onCatch listeners that destroy guards, replace or clear
// themselves, throw or look again from inside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TessorCodeTool/Behaviours/Sight/FieldOfView.h"
#include "Tests/Engine/Physics/PhysicsFixture.h"
#include "Tests/Support/HostileCallbacks.h"

namespace Tessor::test {

using engine::Object;
using engine::Ref;
using engine::SceneObject;
using engine::Vector3;
using engine::test::Hostile;

// The parameter picks the one hostile act that B performs, so each act runs in a fresh scene and
// reports as its own test.
class FieldOfViewHostileTest : public engine::test::PhysicsTest,
                               public ::testing::WithParamInterface<Hostile> {
protected:
    static constexpr int kTargetLayer = 8;
    using TargetList = std::vector<Ref<engine::Transform>>;

    // A guard at `x` looking along +z at a target 5 ahead of it.
    FieldOfView* Guard(SceneObject* root, float x) {
        SceneObject* go = SceneObject::Create("Guard", root->transform());
        go->transform()->set_position({x, 0, 0});
        auto* f = go->AddComponent<FieldOfView>();
        // The guards stand 30 apart and see 10 far, so each can catch just its own target and its
        // list holds one entry.
        f->viewRadius = 10;
        f->viewAngle = 90;
        f->targetMask = 1 << kTargetLayer;
        f->isDebug = false;
        // The timer has to loop, because the second half of the test waits for it to fire again.
        f->ft.isLoop = true;
        f->ft.Launch();
        // The target gets no parent, so destroying the guards' root leaves it alive and its name
        // can still be read from the list afterwards.
        SceneObject* t = SceneObject::Create("Target");
        t->transform()->set_position({x, 0, 5});
        t->AddComponent<engine::BoxCollider>()->set_size({0.5f, 0.5f, 0.5f});
        t->set_layer(kTargetLayer);
        return f;
    }
};

// Three guards whose sight timers fire in the same frame (A, the hostile B,
// C); B's listener acts once and then reads what it caught and its closure.
TEST_P(FieldOfViewHostileTest, GuardsThatCatchInOneFrame) {
    const Hostile h = GetParam();
    auto* root = SceneObject::Create("Guards");
    Ref<SceneObject> rootRef(root);
    int calls[3] = {0, 0, 0}, replaced = 0, added = 0;
    FieldOfView* guards[3];
    for (int i = 0; i < 3; ++i) {
        guards[i] = Guard(root, 30.0f * static_cast<float>(i));
        int* n = &calls[i];
        // Adding the list's size instead of one makes a catch of two targets, or of none, show up
        // as a wrong count.
        guards[i]->onCatch = [n](const TargetList& l) { *n += static_cast<int>(l.size()); };
    }
    // B may destroy the guards behind the raw pointers. These references then turn null and tell
    // later which guards are left.
    Ref<FieldOfView> refs[3] = {Ref<FieldOfView>(guards[0]), Ref<FieldOfView>(guards[1]),
                                Ref<FieldOfView>(guards[2])};
    FieldOfView* b = guards[1];
    const std::string label(64, 'f');
    std::string seen;
    bool acted = false;
    // label is captured by value, so the closure owns a string too long for the usual in-place
    // storage. If the closure were freed while running, reading label at its end would touch freed
    // memory. Everything else is captured by reference and belongs to the test.
    b->onCatch = [&, label](const TargetList& list) {
        ++calls[1];
        // Recurse passes this gate on every nested call. The other acts happen once, so a later
        // catch by B is just counted.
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
                    Object::DestroyImmediate(guards[2]->gameObject());
                    break;
                case Hostile::ReenterAdd:
                    Guard(root, 90)->onCatch = [&](const TargetList&) { ++added; };
                    break;
                case Hostile::ReenterClear:
                    b->onCatch = nullptr;
                    break;
                case Hostile::ReplaceSelf:
                    b->onCatch = [&](const TargetList&) { ++replaced; };
                    break;
                case Hostile::Recurse:
                    b->FindVisibleTargets();  // sees the target again at once: a chain without end
                    break;
                // None lands here as well and has to come through without a throw.
                default:
                    engine::test::ThrowIfAsked(h);
            }
        }
        // What was caught and the running closure are still whole.
        seen = label + (list.size() == 1 && list[0] ? list[0]->gameObject()->name() : std::string());
    };
    int frames = 0;
    // Waits at most 20 frames of 0.05, one second in all, and leaves in frames how many the timer
    // took to fire.
    while (calls[0] == 0 && frames < 20) {
        Step(1, 0.05f);
        ++frames;
    }
    ASSERT_EQ(calls[0], 1) << "the sight timers never fired";
    // A throw skips the line that fills seen, so the log is checked instead: one exception,
    // reported under the callback's name.
    if (engine::test::Throws(h)) {
        EXPECT_EQ(log->Count(engine::LogType::Exception), 1);
        EXPECT_TRUE(log->Contains("FieldOfView.onCatch", engine::LogType::Exception));
    } else {
        EXPECT_EQ(seen, label + "Target");
    }
    if (h == Hostile::Recurse) {
        EXPECT_EQ(log->Count(engine::LogType::Error), 1);
        EXPECT_TRUE(log->Contains("FieldOfView.onCatch: callbacks re-entered it more than 32 deep"));
        // 32 nested calls run, and the attempt to go deeper ends the chain with the single error
        // above.
        EXPECT_EQ(calls[1], 32);
        acted = false;
        b->onCatch = nullptr;
    } else {
        EXPECT_EQ(log->Count(engine::LogType::Error), 0);
        EXPECT_EQ(calls[1], 1);
    }
    // B acts before C's turn in the same frame, so a C that B destroyed must still have a count of
    // 0.
    const bool cGone = h == Hostile::DestroyHost || h == Hostile::DestroyNext;
    EXPECT_EQ(calls[2], cGone ? 0 : 1);
    EXPECT_EQ(added, 0);  // a guard added during the frame looks from a later one

    // Still usable: the guards left catch again when their timers next fire.
    const int bBefore = calls[1];
    // The same number of frames brings the looping timers round once more, so a surviving A or C
    // goes from 1 to 2.
    for (int i = 0; i < frames; ++i) Step(1, 0.05f);
    EXPECT_EQ(calls[0], refs[0] ? 2 : 1);
    EXPECT_EQ(calls[2], refs[2] ? 2 : (cGone ? 0 : 1));
    // A B that threw is not silent: its listener stays in place and, having acted already, counts
    // once more.
    const bool bSilent =
        !refs[1] || h == Hostile::ReenterClear || h == Hostile::ReplaceSelf || h == Hostile::Recurse;
    EXPECT_EQ(calls[1], bBefore + (bSilent ? 0 : 1));
    EXPECT_EQ(replaced, h == Hostile::ReplaceSelf ? 1 : 0);
    if (h == Hostile::ReenterAdd) {
        // The added guard's timer was launched during the first catch, so it gets another full
        // round, and only a lower bound is asked of it.
        Step(frames, 0.05f);
        EXPECT_GE(added, 1);
    }
    engine::test::DestroyNowIfAlive(rootRef);
}

INSTANTIATE_TEST_SUITE_P(Hostile, FieldOfViewHostileTest,
                         ::testing::Values(Hostile::None, Hostile::DestroyHost, Hostile::DestroySelf,
                                           Hostile::DestroyNext, Hostile::ReenterAdd, Hostile::ReenterClear,
                                           Hostile::ReplaceSelf, Hostile::ThrowStd, Hostile::ThrowOther,
                                           Hostile::Recurse),
                         engine::test::HostileParamName);

}  // namespace Tessor::test
