// Effect flights (EffectUnitMB.SetMove) whose arrival callback destroys,
// replaces or clears itself, starts another flight, throws or runs the unit again.
#include <gtest/gtest.h>

#include <string>

#include "TessorCode/Effect/EffectUnitMB.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"

using namespace Tessor;
using engine::Object;
using engine::Ref;
using engine::SceneObject;
using engine::Vector3;
using engine::test::Hostile;

namespace {

class EffectFlightHostileTest : public engine::test::EngineTest,
                                public ::testing::WithParamInterface<Hostile> {};

// Three flights of 0.1 s arriving in the same frame (A, the hostile B, C); the
// arrival callback runs every frame once there, B's acts once.
TEST_P(EffectFlightHostileTest, ArrivalsInOneFrame) {
    const Hostile h = GetParam();
    auto* root = SceneObject::Create("Shots");
    Ref<SceneObject> rootRef(root);
    int arrivals[3] = {0, 0, 0}, replaced = 0;
    EffectUnitMB* fx[3];
    for (int i = 0; i < 3; ++i) {
        fx[i] = SceneObject::Create("Fx", root->transform())->AddComponent<EffectUnitMB>();
        int* n = &arrivals[i];
        fx[i]->SetMove(
            Vector3(4, 0, 0), Vector3(), 0.1f, engine::Quaternion::identity,
            engine::AnimationCurve::Linear(0, 0, 1, 1), [n] { ++*n; }, nullptr);
    }
    Ref<EffectUnitMB> aRef(fx[0]), bRef(fx[1]), cRef(fx[2]);
    EffectUnitMB* b = fx[1];
    const std::string label(64, 'f');
    std::string seen;
    bool acted = false;
    b->action = [&, label] {
        ++arrivals[1];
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
                    Object::DestroyImmediate(fx[2]->gameObject());
                    break;
                case Hostile::ReenterAdd:  // flies on to another point
                    b->SetMove(
                        Vector3(-4, 0, 0), Vector3(), 0.1f, engine::Quaternion::identity,
                        engine::AnimationCurve::Linear(0, 0, 1, 1), [&] { ++replaced; }, nullptr);
                    b->curTime = 0;
                    break;
                case Hostile::ReenterClear:
                    b->action = nullptr;
                    break;
                case Hostile::ReplaceSelf:
                    b->action = [&] { ++replaced; };
                    break;
                case Hostile::Recurse:
                    b->Update();  // there already: arrives again at once
                    break;
                default:
                    engine::test::ThrowIfAsked(h);
            }
        }
        seen = label;  // the running closure is still whole
    };
    Step(2, 0.1f);  // the flight counts its time from the first frame
    if (engine::test::Throws(h)) {
        EXPECT_EQ(log->Count(engine::LogType::Exception), 1);
        EXPECT_TRUE(log->Contains("EffectUnitMB.action", engine::LogType::Exception));
    } else {
        EXPECT_EQ(seen, label);
    }
    if (h == Hostile::Recurse) {
        EXPECT_EQ(log->Count(engine::LogType::Error), 1);
        EXPECT_TRUE(log->Contains("EffectUnitMB.action: callbacks re-entered it more than 32 deep"));
        EXPECT_EQ(arrivals[1], 32);
        acted = false;
        b->action = nullptr;
    } else {
        EXPECT_EQ(log->Count(engine::LogType::Error), 0);
        EXPECT_EQ(arrivals[1], 1);
    }
    EXPECT_EQ(arrivals[0], 1);
    const bool cGone = h == Hostile::DestroyHost || h == Hostile::DestroyNext;
    EXPECT_EQ(arrivals[2], cGone ? 0 : 1);

    // Still usable: the next frames call every unit still there, once a frame.
    const int b0 = arrivals[1];
    Step(2, 0.1f);
    EXPECT_EQ(arrivals[0], aRef ? 3 : 1);
    EXPECT_EQ(arrivals[2], cRef ? 3 : (cGone ? 0 : 1));
    const bool bOwn = bRef && (h == Hostile::None || h == Hostile::DestroyNext || engine::test::Throws(h));
    EXPECT_EQ(arrivals[1] - b0, bOwn ? 2 : 0);
    // A replacement or a new flight's callback: each frame there (the new flight arrives in the second).
    EXPECT_EQ(replaced, h == Hostile::ReplaceSelf ? 2 : (h == Hostile::ReenterAdd ? 1 : 0));
    if (h == Hostile::ReenterAdd) {
        EXPECT_NEAR(b->transform()->position().x, -4.0f, 1e-4f);
    }
    engine::test::DestroyNowIfAlive(rootRef);
}

INSTANTIATE_TEST_SUITE_P(Hostile, EffectFlightHostileTest,
                         ::testing::Values(Hostile::None, Hostile::DestroyHost, Hostile::DestroySelf,
                                           Hostile::DestroyNext, Hostile::ReenterAdd, Hostile::ReenterClear,
                                           Hostile::ReplaceSelf, Hostile::ThrowStd, Hostile::ThrowOther,
                                           Hostile::Recurse),
                         engine::test::HostileParamName);

}  // namespace
