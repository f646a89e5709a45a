/*
 * Creates tweens, moves time forward by known amounts and compares the tweened values with
 * hand-computed ones. Some tests call TweenEngine::Update directly with exact deltas, others run
 * whole frames through Step or StepSeconds. Running tweens sit in the static TweenEngine, so what
 * one test leaves behind would reach the next unless it is cleared.
 */
#include <gtest/gtest.h>

#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Time.h"
#include "Engine/Tween/Tween.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

namespace {

class TweenTest : public engine::test::EngineTest {
protected:
    void TearDown() override {
        // Tweens hold getters and setters that refer to a test's locals, and the endless yoyo is
        // still running when its test ends. Left in place, it would write to a dead variable and
        // upset later TotalActive counts.
        TweenEngine::Clear();
        EngineTest::TearDown();
    }
};

TEST_F(TweenTest, FloatTweenReachesEndAndCompletesOnce) {
    float x = 2.0f;
    int completes = 0, kills = 0;
    Tween::To([&] { return x; }, [&](float v) { x = v; }, 10.0f, 1.0f)
        .SetEase(Ease::Linear)
        .OnComplete([&] { ++completes; })
        .OnKill([&] { ++kills; });
    StepSeconds(0.5f, 0.05f);
    // Half way from 2 to 10 is 6. One 0.05 s frame moves x by 0.4, so the tolerance does not
    // forgive even a single frame too many or too few.
    EXPECT_NEAR(x, 6.0f, 0.05f);
    // Runs to 1.5 s, well past the end, so that a callback repeated on later frames would show in
    // the counts.
    StepSeconds(1.0f, 0.05f);
    EXPECT_FLOAT_EQ(x, 10.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(TweenEngine::TotalActive(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndSettable) {
    EXPECT_EQ(Tweener::defaultEase, Ease::OutQuad);
    float a = 0, b = 0;
    Tween::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f);
    Tweener::defaultEase = Ease::Linear;
    Tween::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f);
    TweenEngine::Update(0.5f, 0.5f);
    // The default is read when the tween advances: both use the current default.
    EXPECT_NEAR(a, 0.5f, 1e-5);
    EXPECT_NEAR(b, 0.5f, 1e-5);
    // The default is static, so it is put back for the check below and for later tests.
    Tweener::defaultEase = Ease::OutQuad;
    float c = 0;
    Tween::To([&] { return c; }, [&](float v) { c = v; }, 1.0f, 1.0f);
    TweenEngine::Update(0.5f, 0.5f);
    // OutQuad at half time gives 1 - (1 - 0.5)² = 0.75, where a linear tween gives 0.5.
    EXPECT_NEAR(c, 0.75f, 1e-5);
}

TEST_F(TweenTest, LocalAxisAddTurnsTwiceIn720Degrees) {
    auto* go = SceneObject::Create("wheel");
    Transform* t = go->transform();
    // A start turned by 90° about y makes the local x axis differ from the parent's, so a turn
    // about the wrong axis would fail.
    t->set_localEulerAngles(Vector3(0, 90, 0));
    Quaternion start = t->localRotation();
    bool done = false;
    Tween::LocalRotateBy(t, Vector3(720, 0, 0), 3.0f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    // A quarter of the way (180°): upside down about local x.
    TweenEngine::Update(0.75f, 0.75f);
    // Multiplying on the right applies the turn in the object's own axes.
    Quaternion expected = start * Quaternion::Euler(Vector3(180, 0, 0));
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1; only
    // its size counts.
    EXPECT_NEAR(std::abs(Quaternion::Dot(t->localRotation(), expected)), 1.0f, 1e-4);
    // Half way (360°): back to the start orientation, still running.
    TweenEngine::Update(0.75f, 0.75f);
    EXPECT_NEAR(std::abs(Quaternion::Dot(t->localRotation(), start)), 1.0f, 1e-4);
    EXPECT_FALSE(done);
    TweenEngine::Update(1.5f, 1.5f);
    EXPECT_TRUE(done);
    EXPECT_NEAR(std::abs(Quaternion::Dot(t->localRotation(), start)), 1.0f, 1e-4);
}

TEST_F(TweenTest, PunchScaleReturnsToStartScale) {
    // Tries a single swing as well as many, since both must settle at the start scale.
    for (int vibrato : {1, 10}) {
        auto* go = SceneObject::Create("num");
        go->transform()->set_localScale(Vector3::one);
        float maxX = 0;
        bool done = false;
        tween::PunchScale(go->transform(), Vector3(1.2f, 1.2f, 1.2f), 0.5f, vibrato, 1.0f)
            .OnUpdate([&] { maxX = std::max(maxX, go->transform()->localScale().x); })
            .OnComplete([&] { done = true; });
        // The 0.6 s outlast the 0.5 s punch, which leaves some frames for it to finish.
        StepSeconds(0.6f, 1.0f / 60.0f);
        EXPECT_TRUE(done) << vibrato;
        EXPECT_GT(maxX, 1.5f) << vibrato;  // it really punched out
        EXPECT_EQ(go->transform()->localScale(), Vector3::one) << vibrato;
    }
}

TEST_F(TweenTest, EndlessLoopsKeepRunningAndYoyoComesBack) {
    float x = 0;
    int completes = 0;
    Tween::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo)
        .OnComplete([&] { ++completes; });
    // One second goes up to 1 and the next half second comes back to 0.5.
    TweenEngine::Update(1.5f, 1.5f);
    EXPECT_NEAR(x, 0.5f, 1e-5);  // on the way back
    TweenEngine::Update(0.25f, 0.25f);
    EXPECT_NEAR(x, 0.25f, 1e-5);
    // Another 37 s of loops must neither complete the tween nor drop it from the engine.
    for (int i = 0; i < 100; ++i) TweenEngine::Update(0.37f, 0.37f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(TweenEngine::TotalActive(), 1);
}

TEST_F(TweenTest, LoopKinds) {
    struct Case {
        LoopType type;
        int loops;
        float expectedEnd;
    };
    // Going from 0 to 1, Restart ends at 1 whatever the count. Yoyo ends at 0 after two passes and
    // at 1 after three, and Incremental adds 1 each pass to reach 3.
    for (Case c : {Case{LoopType::Restart, 3, 1.0f}, Case{LoopType::Yoyo, 2, 0.0f},
                   Case{LoopType::Yoyo, 3, 1.0f}, Case{LoopType::Incremental, 3, 3.0f}}) {
        float x = 0;
        int loops = 0;
        Tween::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.5f)
            .SetLoops(c.loops, c.type)
            .OnComplete([&] { loops = c.loops; });
        // The 4 s of updates cover the longest case, three loops of 0.5 s.
        for (int i = 0; i < 40; ++i) TweenEngine::Update(0.1f, 0.1f);
        EXPECT_FLOAT_EQ(x, c.expectedEnd) << static_cast<int>(c.type) << " " << c.loops;
        EXPECT_EQ(loops, c.loops);
    }
}

TEST_F(TweenTest, DelayRelativeAndStartValueReadAfterDelay) {
    float x = 0;
    Tween::To([&] { return x; }, [&](float v) { x = v; }, 5.0f, 1.0f).SetDelay(1.0f).SetRelative();
    TweenEngine::Update(0.5f, 0.5f);
    EXPECT_EQ(x, 0.0f);
    x = 10.0f;  // changed before the delay is over: the tween starts from here
    TweenEngine::Update(0.5f, 0.5f);
    TweenEngine::Update(2.0f, 2.0f);
    // Relative means 5 is added to the start value: 10 + 5 = 15. A start read at creation would
    // have given 5.
    EXPECT_FLOAT_EQ(x, 15.0f);
}

TEST_F(TweenTest, KillByTargetAndDestroyedTargetDiesSilently) {
    auto* a = SceneObject::Create("a");
    auto* b = SceneObject::Create("b");
    int callbacks = 0;
    tween::Scale(a->transform(), 2.0f, 1.0f).OnComplete([&] { ++callbacks; });
    tween::Move(a->transform(), Vector3(1, 1, 1), 1.0f);
    // Counts kills as well as completions, because a tween whose target is destroyed must call
    // neither.
    tween::Scale(b->transform(), 2.0f, 1.0f).OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
    EXPECT_EQ(TweenEngine::ActiveOf(a->transform()), 2);
    EXPECT_EQ(Tween::Kill(a->transform()), 2);
    EXPECT_EQ(TweenEngine::ActiveOf(a->transform()), 0);
    Object::DestroyImmediate(b);
    Step(5);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(TweenEngine::TotalActive(), 0);
    // No update ran between creating the tweens and killing them, so the scale was never touched.
    EXPECT_EQ(a->transform()->localScale(), Vector3::one);
}

TEST_F(TweenTest, PauseRestartCompleteAndTimeScale) {
    float x = 0;
    Tweener& t = Tween::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    // The handle does not keep the tween alive, so it can tell when the engine has let go. The
    // reference t must not be used after that.
    auto handle = t.Handle();
    TweenEngine::Update(0.5f, 0.5f);
    t.Pause();
    TweenEngine::Update(0.3f, 0.3f);
    EXPECT_NEAR(x, 0.5f, 1e-5);
    t.Play();
    t.Restart();
    // Restart writes the start value at once, without waiting for an update.
    EXPECT_EQ(x, 0.0f);
    TweenEngine::Update(0.25f, 0.25f);
    EXPECT_NEAR(x, 0.25f, 1e-5);
    t.Complete();
    EXPECT_EQ(x, 1.0f);
    // Complete has already set the end value; this update gives the engine its chance to release
    // the finished tween.
    TweenEngine::Update(0.1f, 0.1f);
    EXPECT_TRUE(handle.expired());

    float scaled = 0, unscaled = 0;
    Tween::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    Tween::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetUpdate(true);
    Time::set_timeScale(0.0f);
    // Thirty frames of 1/60 s make 0.5 s of real time. At time scale 0 the first tween stands
    // still, while SetUpdate(true) lets the second reach half way.
    Step(30, 1.0f / 60.0f);
    Time::set_timeScale(1.0f);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_NEAR(unscaled, 0.5f, 0.02f);
}

TEST_F(TweenTest, AnchorPosMovesRectTransform) {
    auto* parent = SceneObject::CreateUI("p");
    auto* go = SceneObject::CreateUI("row", parent->transform());
    auto* rt = static_cast<RectTransform*>(go->transform());
    tween::AnchorPos(rt, Vector2(0, -200), 0.5f);
    StepSeconds(0.6f);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(0, -200));
}

}  // namespace
