// Pooled effect copies: a copy goes back to its pool once its play is over and
// comes out again as fresh as a new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Engine/Animation/Animator.h"
#include "Engine/Render/ParticleSystem.h"
#include "TessorCode/Effect/EffectMa.h"
#include "TessorCode/Effect/EffectPlayMB.h"
#include "TessorCode/Effect/StateHooks.h"
#include "TessorCode/Pool/PoolMa.h"
#include "TessorCode/Resources/ResourcesMa.h"
#include "Tests/Support/EngineTest.h"
#include "Tests/Support/HostileCallbacks.h"

using namespace Tessor;
using engine::Vector3;

namespace {

// One play of this template is estimated at 1.6 s (0.6 s of emission + 1).
constexpr const char* kFxPoolBurst = "Prefabs/FX/ShowcaseBurst";

class EffectPoolTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResourcesMa::loadType = PD::ELoadType::Resource;
    }
    void TearDown() override {
        PoolMa::Clear();
        EngineTest::TearDown();
    }
    static int Pooled() { return EffectMa::PooledCount(kFxPoolBurst); }
    static engine::SceneObject* Spawn() { return EffectMa::SpawnEffect(kFxPoolBurst, Vector3()); }
};

}  // namespace

TEST_F(EffectPoolTest, ACompletionListenerThatReplaysKeepsTheCopyOut) {
    engine::SceneObject* fx = Spawn();
    ASSERT_NE(fx, nullptr);
    auto* play = fx->GetComponent<EffectPlayMB>();
    int completions = 0;
    play->AddOnPlayComplete([&] {
        if (++completions == 1) play->AllPlay();
    });
    StepSeconds(1.7f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(fx->activeSelf());  // playing again, not stored
    EXPECT_TRUE(play->isPlay);
    EXPECT_EQ(Pooled(), 0);
    engine::SceneObject* other = Spawn();
    EXPECT_NE(other, fx);  // the playing copy is not handed out a second time
    StepSeconds(1.7f);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(Pooled(), 2);  // both back once their plays are over
}

TEST_F(EffectPoolTest, ListenersBelongToTheSpawnThatAddedThem) {
    int heard[3] = {0, 0, 0};
    int started[3] = {0, 0, 0};
    std::set<engine::SceneObject*> copies;
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject* fx = Spawn();
        ASSERT_NE(fx, nullptr);
        copies.insert(fx);
        auto* play = fx->GetComponent<EffectPlayMB>();
        play->AddOnPlayComplete([&heard, i] { ++heard[i]; });
        play->AddOnPlayStart([&started, i] { ++started[i]; });
        StepSeconds(1.7f);
        ASSERT_EQ(Pooled(), 1);
    }
    EXPECT_EQ(copies.size(), 1u);  // one copy served all three
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(heard[i], 1);
        EXPECT_EQ(started[i], 0);  // added after its own start; never told of a later spawn's
    }
}

TEST_F(EffectPoolTest, ALoopingEffectStaysOutUntilItIsRecycled) {
    engine::SceneObject* fx = Spawn();
    ASSERT_NE(fx, nullptr);
    fx->GetComponent<EffectPlayMB>()->IsLoop(true);
    StepSeconds(10.0f);
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_EQ(Pooled(), 0);
    EXPECT_GT(fx->GetComponent<engine::ParticleSystem>()->particleCount(), 0);
    EffectMa::RecycleEffect(fx);
    EXPECT_EQ(Pooled(), 1);
    EXPECT_FALSE(fx->activeSelf());
}

TEST_F(EffectPoolTest, ARootHiddenByItsStateHookCompletesAndGoesBack) {
    engine::SceneObject* first = Spawn();
    ASSERT_NE(first, nullptr);
    // An animator on the root whose hook hides the root after one play of 0.5 s.
    auto* anim = first->AddComponent<engine::Animator>();
    engine::AnimatorState fade;
    fade.name = "Fade";
    fade.clip.length = 0.5f;
    fade.clip.loop = true;
    anim->states = {fade};
    anim->defaultState = "Fade";
    anim->AddStateBehaviour<SMB::EffectsSMB>("Fade")->loopCount = 1;
    anim->Play("Fade");
    int completions = 0;
    first->GetComponent<EffectPlayMB>()->AddOnPlayComplete([&] { ++completions; });
    std::set<engine::SceneObject*> copies{first};
    StepSeconds(1.0f);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(completions, 1);  // hidden means played out
    EXPECT_EQ(Pooled(), 1);
    for (int i = 0; i < 4; ++i) {
        engine::SceneObject* fx = Spawn();
        ASSERT_NE(fx, nullptr);
        copies.insert(fx);
        EXPECT_TRUE(fx->activeSelf());
        StepSeconds(1.0f);
        EXPECT_FALSE(fx->activeSelf());
        EXPECT_EQ(Pooled(), 1);
    }
    EXPECT_EQ(copies.size(), 1u);  // five spawns, one copy
}

TEST_F(EffectPoolTest, AChildHiddenByItsStateHookIsShownOnReuse) {
    engine::SceneObject* fx = Spawn();
    ASSERT_NE(fx, nullptr);
    engine::SceneObject* glow = fx->transform()->Find("Glow")->gameObject();
    glow->GetComponent<engine::Animator>()->AddStateBehaviour<SMB::EffectsSMB>("Pulse")->playTime = 0.5f;
    StepSeconds(1.0f);
    EXPECT_FALSE(glow->activeSelf());
    StepSeconds(0.7f);
    ASSERT_EQ(Pooled(), 1);
    engine::SceneObject* again = Spawn();
    ASSERT_EQ(again, fx);
    EXPECT_TRUE(glow->activeInHierarchy());
    EXPECT_FLOAT_EQ(glow->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo().normalizedTime,
                    0.0f);
}

// The hostile-callback table over the completion listeners of pooled copies.
namespace {

using engine::test::Hostile;

class EffectListenerHostileTest : public EffectPoolTest, public ::testing::WithParamInterface<Hostile> {};

}  // namespace

TEST_P(EffectListenerHostileTest, OtherListenersRunOnceAndThePoolStaysUsable) {
    const Hostile h = GetParam();
    // Two copies completing in the same physics step. Each has the hostile
    // listener and a plain one after it; the copy reached first acts, the
    // other is the receiver the step is about to call.
    struct Copy {
        engine::Ref<engine::SceneObject> root;
        EffectPlayMB* play = nullptr;
        int id = 0;
        int heard = 0;
    };
    Copy copies[2];
    Copy* first = nullptr;
    Copy* next = nullptr;
    int hostileRuns = 0, added = 0;
    for (Copy& c : copies) {
        engine::SceneObject* fx = Spawn();
        ASSERT_NE(fx, nullptr);
        c.root = fx;
        c.play = fx->GetComponent<EffectPlayMB>();
    }
    ASSERT_NE(copies[0].root.TryGet(), copies[1].root.TryGet());
    for (Copy& c : copies) {
        Copy* me = &c;
        Copy* other = &c == &copies[0] ? &copies[1] : &copies[0];
        c.id = c.play->AddOnPlayComplete([&, me, other] {
            if (first && first != me) return;
            first = me;
            next = other;
            ++hostileRuns;
            switch (h) {
                case Hostile::DestroyHost:
                    engine::test::DestroyNowIfAlive(me->root);
                    break;
                case Hostile::DestroySelf:
                    engine::Object::DestroyImmediate(me->play);
                    break;
                case Hostile::DestroyNext:
                    engine::test::DestroyNowIfAlive(other->root);
                    break;
                case Hostile::ReenterAdd:
                    me->play->AddOnPlayComplete([&] { ++added; });
                    break;
                case Hostile::ReenterRemove:
                    me->play->RemoveOnPlayComplete(me->id);
                    break;
                case Hostile::ReenterClear:
                    me->play->OnPlayComplete.Clear();
                    break;
                case Hostile::Recurse:
                    me->play->OnPlayComplete.Invoke();
                    break;
                default:
                    engine::test::ThrowIfAsked(h);
                    break;
            }
        });
        c.play->AddOnPlayComplete([me] { ++me->heard; });
    }
    StepSeconds(1.7f);

    ASSERT_NE(first, nullptr);
    // A pass runs each of its listeners once; the recursing one opened 32 nested passes.
    const int passes = h == Hostile::Recurse ? engine::kMaxCallOutDepth : 1;
    EXPECT_EQ(hostileRuns, passes);
    EXPECT_EQ(first->heard, h == Hostile::ReenterClear ? 0 : passes);
    EXPECT_EQ(next->heard, h == Hostile::DestroyNext ? 0 : 1);
    EXPECT_EQ(added, 0);
    const bool firstGone = h == Hostile::DestroyHost;
    const bool firstStaysOut = h == Hostile::DestroySelf;  // nothing plays it any more
    EXPECT_EQ(first->root.IsNull(), firstGone);
    EXPECT_EQ(next->root.IsNull(), h == Hostile::DestroyNext);
    EXPECT_EQ(Pooled(), (firstGone || firstStaysOut ? 0 : 1) + (h == Hostile::DestroyNext ? 0 : 1));
    EXPECT_EQ(log->Count(engine::LogType::Exception), engine::test::Throws(h) ? 1 : 0);
    if (engine::test::Throws(h)) {
        EXPECT_TRUE(log->Contains("EffectPlayMB.OnPlayComplete"));
    }
    EXPECT_EQ(log->Count(engine::LogType::Error), h == Hostile::Recurse ? 1 : 0);

    // Still usable: two more spawns play and go back.
    if (firstStaysOut) engine::test::DestroyNowIfAlive(first->root);
    const int before = Pooled();
    int later = 0;
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject* fx = Spawn();
        ASSERT_NE(fx, nullptr);
        auto* play = fx->GetComponent<EffectPlayMB>();
        ASSERT_NE(play, nullptr);
        play->AddOnPlayComplete([&] { ++later; });
    }
    StepSeconds(1.7f);
    EXPECT_EQ(later, 2);
    EXPECT_EQ(Pooled(), std::max(before, 2));
    EXPECT_EQ(added, 0);
}

INSTANTIATE_TEST_SUITE_P(Hostile, EffectListenerHostileTest,
                         ::testing::Values(Hostile::None, Hostile::DestroyHost, Hostile::DestroySelf,
                                           Hostile::DestroyNext, Hostile::ReenterAdd, Hostile::ReenterRemove,
                                           Hostile::ReenterClear, Hostile::ThrowStd, Hostile::ThrowOther,
                                           Hostile::Recurse),
                         engine::test::HostileParamName);

// The hostile-callback table over what SpawnEffect and PlayEffect call: the
// copy's own moments when it wakes.
namespace {

class FxPoolHostileWaker : public engine::Behaviour {
public:
    Hostile action = Hostile::None;
    int wakes = 0;
    void OnEnable() override {
        ++wakes;
        switch (action) {
            case Hostile::DestroySelf:
                engine::Object::DestroyImmediate(gameObject());
                break;
            case Hostile::ReenterAdd:
                EffectMa::SpawnEffect(kFxPoolBurst, Vector3(0, 0, 3));
                break;
            case Hostile::ReenterClear:
                PoolMa::Clear();
                break;
            default:
                engine::test::ThrowIfAsked(action);
                break;
        }
    }
};

class EffectSpawnHostileTest : public EffectPoolTest, public ::testing::WithParamInterface<Hostile> {};

}  // namespace

TEST_P(EffectSpawnHostileTest, ACopyWakingHostileLeavesTheManagerUsable) {
    const Hostile h = GetParam();
    // A stored copy that acts when it is taken again.
    engine::SceneObject* fx = Spawn();
    ASSERT_NE(fx, nullptr);
    EffectMa::RecycleEffect(fx);
    auto* waker = fx->AddComponent<FxPoolHostileWaker>();
    waker->action = h;
    engine::Ref<engine::SceneObject> fxRef(fx);
    engine::SceneObject* got = Spawn();
    if (h == Hostile::DestroySelf) {
        EXPECT_EQ(got, nullptr);
        EXPECT_TRUE(fxRef.IsNull());
    } else if (h == Hostile::ReenterClear) {
        EXPECT_EQ(got, fx);  // its pool is gone, the copy is still the caller's
    } else {
        EXPECT_EQ(got, fx);
        EXPECT_TRUE(got->GetComponent<EffectPlayMB>()->isPlay);
    }
    // The frame loop reports a thrown value that is not an exception as an error line.
    EXPECT_EQ(log->Count(engine::LogType::Exception) + log->Count(engine::LogType::Error),
              engine::test::Throws(h) ? 1 : 0);
    // Still usable.
    StepSeconds(1.7f);
    int later = 0;
    engine::SceneObject* next = Spawn();
    ASSERT_NE(next, nullptr);
    next->GetComponent<EffectPlayMB>()->AddOnPlayComplete([&] { ++later; });
    StepSeconds(1.7f);
    EXPECT_EQ(later, 1);
    EXPECT_GE(Pooled(), 1);
}

INSTANTIATE_TEST_SUITE_P(Hostile, EffectSpawnHostileTest,
                         ::testing::Values(Hostile::None, Hostile::DestroySelf, Hostile::ReenterAdd,
                                           Hostile::ReenterClear, Hostile::ThrowStd, Hostile::ThrowOther),
                         engine::test::HostileParamName);
