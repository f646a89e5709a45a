/*
 * Tests effects at three levels: EffectPlayMB, which works out a play length and reports start,
 * time and completion; EffectUnitMB, which places an effect in the world over its lifetime; and
 * EffectMa, which spawns prefabs and takes finished copies back into a pool. Single components are
 * built by hand and stepped with fixed frame times. The pool tests load real prefabs, so the load
 * type is set before each test and the shared pool is emptied after it.
 */
#include <gtest/gtest.h>

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Time.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Serialize/Instantiate.h"
#include "Engine/Serialize/SceneFile.h"
#include "TessorCode/Effect/EffectMa.h"
#include "TessorCode/Effect/EffectPlayMB.h"
#include "TessorCode/Effect/EffectUnitMB.h"
#include "TessorCode/Pool/PoolMa.h"
#include "TessorCode/Resources/ResourcesMa.h"
#include "Tests/Support/EngineTest.h"

using namespace Tessor;
using engine::Vector3;

namespace {

class EffectPlayTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResourcesMa::loadType = PD::ELoadType::Resource;
    }
    // The pool is shared static state. Copies left in it would be reused by the next test and
    // upset its exact pool counts.
    void TearDown() override {
        PoolMa::Clear();
        EngineTest::TearDown();
    }
    // Particles live 1 s and the system does not loop, so a system that emits over time
    // contributes its duration plus 1 s to the estimates below.
    engine::ParticleSystem* AddSystem(engine::SceneObject* o, float duration, float rate) {
        auto* ps = o->AddComponent<engine::ParticleSystem>();
        ps->main().duration = duration;
        ps->main().startLifetime = engine::MinMaxCurve(1.0f);
        ps->main().loop = false;
        ps->emission().rateOverTime = engine::MinMaxCurve(rate);
        return ps;
    }
};

}  // namespace

TEST_F(EffectPlayTest, EstimatedLengthFromTheLastSystemAndTheLongestClip) {
    struct Case {
        const char* name;
        float clip;  // 0: no animator
        float rateOfFirst;
        float expected;
    };
    // The particle estimate is 3 s each time, and the clip only counts when it is longer: 4 s
    // gives 4, 2 s still gives 3.
    const Case cases[] = {
        {"last enabled system decides (2 + 0 + 1)", 0, 10, 3},
        {"a 4 s clip raises it", 4, 10, 4},
        {"a shorter clip does not", 2, 10, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* root = engine::SceneObject::Create("Fx");
        // Built while inactive, so that the particle systems and the animator are all in place
        // when activation lets EffectPlayMB work out its length.
        root->SetActive(false);
        // The first system alone would give 5 + 1 = 6 s. Expecting 3 shows that the last system
        // decides, not the longest.
        AddSystem(root, 5, c.rateOfFirst);
        AddSystem(engine::SceneObject::Create("Second", root->transform()), 2, 10);
        if (c.clip > 0) {
            auto* a = root->AddComponent<engine::Animator>();
            engine::AnimatorState s;
            s.name = "Play";
            s.clip.length = c.clip;
            a->states = {s};
        }
        auto* play = root->AddComponent<EffectPlayMB>();
        root->SetActive(true);
        EXPECT_FLOAT_EQ(play->playMaxTime, c.expected);
        engine::Object::DestroyImmediate(root);
    }
    // Without emission over time only the lifetime counts (0 + 1 + 1).
    auto* root = engine::SceneObject::Create("Burst");
    root->SetActive(false);
    AddSystem(root, 5, 0);
    auto* play = root->AddComponent<EffectPlayMB>();
    root->SetActive(true);
    EXPECT_FLOAT_EQ(play->playMaxTime, 2.0f);
}

TEST_F(EffectPlayTest, CompletesOnTimeAndListenersMayRestartOrRemoveThemselves) {
    auto* play = engine::SceneObject::Create("Fx")->AddComponent<EffectPlayMB>();
    // Lies between four steps (0.08 s) and five (0.10 s), so float rounding cannot move the
    // completion into another step.
    play->playMaxTime = 0.09f;
    std::vector<float> times;
    int completions = 0, starts = 0;
    play->AddOnPlayTime([&](float t) { times.push_back(t); });
    play->AddOnPlayStart([&] { ++starts; });
    int selfRemoving = 0;
    // Declared before the listener because the lambda captures it by reference; it gets its value
    // only when AddOnPlayComplete returns, well before the first completion.
    int removeId = 0;
    // Removes itself while the listeners are being called. The one added after it must still run
    // in that same round, and this one must not run in the second.
    removeId = play->AddOnPlayComplete([&] {
        ++selfRemoving;
        play->RemoveOnPlayComplete(removeId);
    });
    bool restartOnce = true;
    play->AddOnPlayComplete([&] {
        ++completions;
        EXPECT_FALSE(play->isPlay);  // cleared before the listeners run
        // Without this flag each completion would start another play and the effect would never
        // come to rest.
        if (restartOnce) {
            restartOnce = false;
            play->AllPlay();
        }
    });
    play->AllPlay();
    Step(4, 0.02f);
    EXPECT_EQ(completions, 0);
    Step(1, 0.02f);  // 0.1 s: completes in the fifth step
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(times.size(), 5u);
    EXPECT_NEAR(times.back(), 0.1f, 1e-5f);  // the completing step is reported too
    EXPECT_TRUE(play->isPlay);               // restarted by its listener, not cancelled
    // One start from the test and one from the listener's restart.
    EXPECT_EQ(starts, 2);
    Step(5, 0.02f);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(selfRemoving, 1);
    EXPECT_FALSE(play->isPlay);
    Step(3, 0.02f);
    // Five reports for each of the two plays, and none from the three steps after the second
    // completion.
    EXPECT_EQ(times.size(), 10u);  // nothing once finished
}

// Takes one unit through its placement modes in turn. Each Set call changes the mode, and curTime
// is put back to 0 after it so that the new mode starts from its beginning.
TEST_F(EffectPlayTest, PlacementPerPlayType) {
    auto* fx = engine::SceneObject::Create("Fx")->AddComponent<EffectUnitMB>();
    // Normal with the default lifetime: time never changes.
    fx->curTime = EffectUnitMB::kTiny;
    Step(3);
    EXPECT_EQ(fx->curTime, EffectUnitMB::kTiny);
    // Motion: linear progress to one unit above (10, 0, 0) in 2 s.
    fx->transform()->set_position(Vector3(0, 0, 0));
    bool arrived = false;
    fx->SetMove(
        Vector3(10, 0, 0), Vector3(), 2.0f, engine::Quaternion::identity,
        engine::AnimationCurve::Linear(0, 0, 1, 1), [&] { arrived = true; }, nullptr);
    fx->curTime = 0;
    StepSeconds(1.0f, 0.01f);
    Vector3 mid = fx->transform()->position();
    // The effect covers 5 units per second, or 0.05 in one 0.01 s step, so the tolerance of 0.06
    // allows for one step of difference. Height rises by 0.005 a step, within its 0.01.
    EXPECT_NEAR(mid.x, 5.0f, 0.06f);
    EXPECT_NEAR(mid.y, 0.5f, 0.01f);
    // Brings the total to 2.1 s, just past the 2 s flight, so the arrival callback must have run.
    StepSeconds(1.1f, 0.01f);
    EXPECT_TRUE(arrived);
    EXPECT_NEAR(fx->transform()->position().x, 10.0f, 1e-3f);
    EXPECT_NEAR(fx->transform()->position().y, 1.0f, 1e-3f);
    // The path runs from the origin to (10, 1, 0), whose unit vector has x = 10 / sqrt(101), about
    // 0.995.
    EXPECT_NEAR(fx->transform()->forward().x, 0.995f, 0.01f);  // faces along its path
    // Track whose target is cleared: stays in place and its time stops.
    auto* target = engine::SceneObject::Create("Target");
    target->transform()->set_position(Vector3(0, 0, 8));
    fx->SetMove(target->transform(), Vector3(), 1.0f, engine::Quaternion::identity,
                engine::AnimationCurve::Linear(0, 0, 1, 1), nullptr, nullptr);
    fx->curTime = 0;
    Step(10);
    const Vector3 where = fx->transform()->position();
    const float time = fx->curTime;
    // Shows that the flight was under way; otherwise the unchanged time and position checked after
    // the target is destroyed would prove nothing.
    EXPECT_GT(time, 0.0f);
    engine::Object::DestroyImmediate(target);
    Step(10);
    EXPECT_EQ(fx->transform()->position(), where);
    EXPECT_EQ(fx->curTime, time);
    // BindPosition: follows the bone, offset turned by the caster's rotation; lifetime counted.
    auto* bone = engine::SceneObject::Create("Bone");
    bone->transform()->set_position(Vector3(1, 2, 3));
    // Turning the offset (0, 0, 1) by 90 degrees about the y axis gives (1, 0, 0), and added to
    // the bone at (1, 2, 3) that makes the expected (2, 2, 3).
    fx->SetBindPosition(bone->transform(), Vector3(0, 0, 1), engine::Quaternion::identity,
                        engine::Quaternion::Euler(0, 90, 0));
    fx->SetLifeTime(0.05f);
    fx->curTime = 0;
    // Six frames of 1/60 s are 0.1 s, twice the lifetime. The time must stop at the first value
    // that reaches 0.05, hence the upper bound of one extra frame.
    Step(6);
    EXPECT_LT((fx->transform()->position() - Vector3(2, 2, 3)).magnitude(), 1e-4f);
    EXPECT_GE(fx->curTime, 0.05f);
    EXPECT_LT(fx->curTime, 0.05f + 1.0f / 60.0f + 1e-4f);  // counts up to its lifetime only
}

// An empty curve offers no progress to read. The flight must still end and call back, and the
// error must appear once, not on each of its many frames.
TEST_F(EffectPlayTest, FlightWithoutProgressKeysSaysSoOnceAndStillArrives) {
    auto* fx = engine::SceneObject::Create("Fx")->AddComponent<EffectUnitMB>();
    bool arrived = false;
    fx->SetMove(
        Vector3(4, 0, 0), Vector3(), 0.5f, engine::Quaternion::identity, engine::AnimationCurve(),
        [&] { arrived = true; }, nullptr);
    fx->curTime = 0;
    StepSeconds(0.6f);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(log->Count(engine::LogType::Error), 1);
    EXPECT_TRUE(log->Contains("curveSpeed has no keys", engine::LogType::Error));
}

TEST_F(EffectPlayTest, PooledEffectReplaysAfterRecycling) {
    engine::SceneObject* first = EffectMa::SpawnEffect("Prefabs/FX/ShowcaseBurst", Vector3(1, 0, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->layer(), 8);  // the "Effect" layer
    auto* play = first->GetComponent<EffectPlayMB>();
    auto* glow = first->transform()->Find("Glow")->gameObject()->GetComponent<engine::Animator>();
    auto* unit = first->GetComponent<EffectUnitMB>();
    ASSERT_TRUE(play && glow && unit);
    Step(30);
    EXPECT_GT(glow->GetCurrentAnimatorStateInfo().normalizedTime, 0.3f);
    StepSeconds(1.5f);  // 1.6 s after it began: back in the pool
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(EffectMa::PooledCount("Prefabs/FX/ShowcaseBurst"), 1);
    // Spoils the pooled copy on purpose, so that the 0 expected after the next spawn can only come
    // from a reset.
    unit->curTime = 3;
    // The recycled copy must behave like a new one: active, without a parent, at the new position,
    // playing, and with its animator back at the start.
    engine::SceneObject* again = EffectMa::SpawnEffect("Prefabs/FX/ShowcaseBurst", Vector3(0, 0, 5));
    EXPECT_EQ(again, first);  // the same copy
    EXPECT_TRUE(again->activeInHierarchy());
    EXPECT_EQ(again->transform()->parent(), nullptr);
    EXPECT_EQ(again->transform()->position(), Vector3(0, 0, 5));
    EXPECT_TRUE(play->isPlay);
    EXPECT_EQ(unit->curTime, 0.0f);
    EXPECT_FLOAT_EQ(glow->GetCurrentAnimatorStateInfo().normalizedTime, 0.0f);
    Step(2);
    EXPECT_GT(first->GetComponent<engine::ParticleSystem>()->particleCount(), 0);
    StepSeconds(1.7f);
    // Still 1, not 2, because the same copy went out and came back.
    EXPECT_EQ(EffectMa::PooledCount("Prefabs/FX/ShowcaseBurst"), 1);  // recycled again
}

// A missing prefab gives null from both calls, with one error each. An unknown layer name is
// milder: the effect is still created, on layer 0.
TEST_F(EffectPlayTest, BadInputGivesOneErrorLineEach) {
    EXPECT_EQ(EffectMa::PlayEffect("Prefabs/FX/NoSuchEffect", Vector3()), nullptr);
    EXPECT_EQ(EffectMa::SpawnEffect("Prefabs/FX/NoSuchEffect", Vector3()), nullptr);
    EXPECT_EQ(log->Count(engine::LogType::Error), 2);
    log->Clear();
    EffectMa::layer = "NoSuchLayer";
    engine::SceneObject* fx = EffectMa::PlayEffect("Prefabs/FX/ShowcaseBolt", Vector3(0, 1, 0));
    // The layer name is static, so it is restored before the assertion, which could leave the test
    // early and pass the wrong name on to later tests.
    EffectMa::layer = "Effect";
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->layer(), 0);
    EXPECT_EQ(log->Count(engine::LogType::Error), 1);
    EXPECT_TRUE(log->Contains("unknown layer 'NoSuchLayer'", engine::LogType::Error));
    Step(2);
}
