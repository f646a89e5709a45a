// Clip times from files are checked when the animator takes its states: a
// looping clip steps one length at a time, so absurd values froze the frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Engine/Animation/Animator.h"
#include "Engine/Reflect/Register.h"
#include "Tests/Support/EngineTest.h"

using namespace engine;

namespace {

// Clip events name their receiver's method as text, so "Tick" is found by reflection and each
// event that fires adds one to ticks.
class ClipEventCounter : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    void Tick() { ++ticks; }
    int ticks = 0;
};

}  // namespace

RTTR_REGISTRATION {
    engine::reflect::Class<ClipEventCounter>("ClipEventCounter")
        .Constructible()
        .Method("Tick", &ClipEventCounter::Tick);
}

namespace {

class ClipLimitsTest : public engine::test::EngineTest {
protected:
    // An animator whose one looping state holds `clip`, with a receiver for "Tick".
    Animator* Make(AnimationClip clip, float stateSpeed = 1.0f, float animatorSpeed = 1.0f) {
        auto* o = SceneObject::Create("Spinner");
        // The object stays inactive while states and speed are filled in, so the animator takes
        // and checks them at activation, after the bad values are in place.
        o->SetActive(false);
        counter = o->AddComponent<ClipEventCounter>();
        auto* a = o->AddComponent<Animator>();
        AnimatorState s;
        s.name = "Spin";
        s.clip = std::move(clip);
        s.speed = stateSpeed;
        a->states = {s};
        a->speed = animatorSpeed;
        o->SetActive(true);
        return a;
    }
    static AnimationClip Clip(float length, std::vector<float> eventTimes) {
        AnimationClip c;
        c.length = length;
        c.loop = true;
        // The last key sits at the clip's length, so an infinite or NaN length also reaches the
        // curve's key times.
        c.curves.push_back({"", "localPosition.x", {Vector2(0, 0), Vector2(length, 1)}});
        for (float t : eventTimes) c.events.push_back({t, "Tick", ""});
        return c;
    }
    // Set by each Make call; it dangles once that object is destroyed.
    ClipEventCounter* counter = nullptr;
};

TEST_F(ClipLimitsTest, AbsurdLengthsAndSpeedsAreRefusedWithOneErrorEach) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float length, stateSpeed, animatorSpeed;
        // Errors expected for the row. The last row breaks clip length, state speed and animator
        // speed together, so it expects 3.
        int errors;
    } cases[] = {
        {1e-30f, 1, 1, 1},  {0.0f, 1, 1, 1},           {-1.0f, 1, 1, 1},    {NAN, 1, 1, 1},
        {inf, 1, 1, 1},     {1e30f, 1, 1, 1},          {1.0f, 1e30f, 1, 1}, {1.0f, NAN, 1, 1},
        {1.0f, 1, -inf, 1}, {1e-30f, 1e30f, 1e30f, 3},
    };
    for (const Case& c : cases) {
        log->Clear();
        // The event at 0 adds no error of its own, so the counts come from the length and the
        // speeds alone.
        Animator* a = Make(Clip(c.length, {0.0f}), c.stateSpeed, c.animatorSpeed);
        Step(120);  // two seconds: each frame ends
        EXPECT_EQ(log->Count(LogType::Error), c.errors) << c.length << " " << c.stateSpeed;
        EXPECT_TRUE(std::isfinite(a->transform()->localPosition().x));
        // Holds for every row: a refused animator speed such as -inf falls back to 1, and the
        // other rows pass 1.
        EXPECT_EQ(a->speed, 1.0f);
        Object::DestroyImmediate(a->gameObject());
    }
}

TEST_F(ClipLimitsTest, EventsOutsideTheClipAreDroppedAndTheRestFireEveryLoop) {
    // Only 0.5 lies within the one-second clip; the negative, 1.5, NaN and infinite times give the
    // four errors. As a float, -2147483649 rounds to -2147483648, which the message prints with
    // nine digits.
    Animator* a = Make(Clip(1.0f, {-2147483649.0f, 0.5f, 1.5f, NAN, std::numeric_limits<float>::infinity()}));
    EXPECT_EQ(log->Count(LogType::Error), 4);
    EXPECT_TRUE(
        log->Contains("Spinner: state 'Spin': event 'Tick' at -2.14748365e+09 s is outside the clip"));
    ASSERT_EQ(a->states[0].clip.events.size(), 1u);
    Step(120);  // two seconds: the event at 0.5 s fires twice
    EXPECT_EQ(counter->ticks, 2);
}

}  // namespace
