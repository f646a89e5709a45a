// Frame-stage hooks (PlayerLoop::AddHook) that destroy their owners, add or
// remove hooks, throw or run frames of their own.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Engine/Core/Behaviour.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"

using namespace engine;
using engine::test::Hostile;

namespace {

// A component that hooks a stage of the frame while it exists, as services do.
class HookOwner : public Behaviour {
public:
    std::function<void(HookOwner&)> onRun;
    int* runs = nullptr;  // outlives the owner
    int id = 0;
    std::string name = std::string(48, 'h');
    void Hook() {
        id = PlayerLoop::AddHook(LoopStage::EndOfFrame, [this] {
            ++*runs;
            std::function<void(HookOwner&)> fn = onRun;
            if (fn) fn(*this);
            name += "";  // its owner is still there
        });
    }
    void OnDestroy() override { PlayerLoop::RemoveHook(id); }
};

class HookHostileTest : public engine::test::EngineTest, public ::testing::WithParamInterface<Hostile> {};

// Three hooks of one stage (A, the hostile B, C), each owned by a component; B
// acts once.
TEST_P(HookHostileTest, HooksOfOneStage) {
    const Hostile h = GetParam();
    auto* root = SceneObject::Create("Services");
    Ref<SceneObject> rootRef(root);
    int ra = 0, rb = 0, rc = 0, added = 0, acted = 0;
    bool recursing = true;
    HookOwner* owners[3];
    int* runs[3] = {&ra, &rb, &rc};
    for (int i = 0; i < 3; ++i) {
        owners[i] = SceneObject::Create("S", root->transform())->AddComponent<HookOwner>();
        owners[i]->runs = runs[i];
        owners[i]->Hook();
    }
    HookOwner *a = owners[0], *b = owners[1], *c = owners[2];
    Ref<HookOwner> aRef(a), bRef(b), cRef(c);
    int addedId = 0;
    b->onRun = [&](HookOwner& self) {
        if (acted++ > 0 && !(h == Hostile::Recurse && recursing)) return;
        switch (h) {
            case Hostile::DestroyHost:
                Object::DestroyImmediate(root);
                break;
            case Hostile::DestroySelf:
                Object::DestroyImmediate(self.gameObject());
                break;
            case Hostile::DestroyNext:
                Object::DestroyImmediate(c->gameObject());
                break;
            case Hostile::ReenterAdd:
            case Hostile::ReplaceSelf:
                if (h == Hostile::ReplaceSelf) PlayerLoop::RemoveHook(self.id);
                addedId = PlayerLoop::AddHook(LoopStage::EndOfFrame, [&] { ++added; });
                break;
            case Hostile::ReenterRemove:
                PlayerLoop::RemoveHook(self.id);
                break;
            case Hostile::ReenterClear:
                for (HookOwner* o : {a, b, c}) PlayerLoop::RemoveHook(o->id);
                break;
            case Hostile::Recurse:
                PlayerLoop::Step(kFrame);  // runs this stage again
                break;
            default:
                engine::test::ThrowIfAsked(h);
        }
    };
    Step(1);
    if (engine::test::Throws(h)) {
        EXPECT_EQ(log->Count(LogType::Exception), 1);
        EXPECT_TRUE(log->Contains("PlayerLoop hook", LogType::Exception));
    }
    if (h == Hostile::Recurse) {
        EXPECT_EQ(log->Count(LogType::Error), 1);
        EXPECT_TRUE(log->Contains("PlayerLoop hooks: callbacks re-entered it more than 32 deep"));
        recursing = false;
        EXPECT_EQ(rc, ra);  // once in every frame that ran its hooks
    } else {
        EXPECT_EQ(log->Count(LogType::Error), 0);
        EXPECT_EQ(ra, 1);
        EXPECT_EQ(rb, 1);
        const bool cGone =
            h == Hostile::DestroyHost || h == Hostile::DestroyNext || h == Hostile::ReenterClear;
        EXPECT_EQ(rc, cGone ? 0 : 1);  // a hook removed during the stage does not run in it
        EXPECT_EQ(added, 0);           // one added during the stage runs from the next frame
    }

    // Still usable: the next frame runs the hooks left, once each.
    const int a0 = ra, b0 = rb, c0 = rc;
    Step(1);
    const bool allRemoved = h == Hostile::ReenterClear;
    const bool bRemoved = allRemoved || h == Hostile::ReenterRemove || h == Hostile::ReplaceSelf;
    EXPECT_EQ(ra - a0, aRef && !allRemoved ? 1 : 0);
    EXPECT_EQ(rb - b0, bRef && !bRemoved ? 1 : 0);
    EXPECT_EQ(rc - c0, cRef && !allRemoved ? 1 : 0);
    EXPECT_EQ(added, h == Hostile::ReenterAdd || h == Hostile::ReplaceSelf ? 1 : 0);
    if (addedId) PlayerLoop::RemoveHook(addedId);
    engine::test::DestroyNowIfAlive(rootRef);
}

INSTANTIATE_TEST_SUITE_P(Hostile, HookHostileTest,
                         ::testing::Values(Hostile::None, Hostile::DestroyHost, Hostile::DestroySelf,
                                           Hostile::DestroyNext, Hostile::ReenterAdd, Hostile::ReenterRemove,
                                           Hostile::ReenterClear, Hostile::ReplaceSelf, Hostile::ThrowStd,
                                           Hostile::ThrowOther, Hostile::Recurse),
                         engine::test::HostileParamName);

}  // namespace
