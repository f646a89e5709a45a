// Rival tanks: firing window, random fire periods, release delays, path aim, stop and death.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "Engine/Core/Time.h"
#include "Engine/Spline/SplinePath.h"
#include "Game/TankAI.h"
#include "Tests/Game/GameTest.h"

using namespace engine;

namespace game::test {
namespace {

// Builds rival tanks on a three-point path, advances them frame by frame and checks the outcome in
// the AI's own fields, the spawned effects and the sound requests. MakeRival hands out a rival
// that is already running and started; the tests of waking, release delay and path aim create a
// bare TankAI, because those states are what they examine.
class TankAITest : public GameTest {
protected:
    // An open path straight along -z: (0,0,10), (0,0,-10), (0,0,-20).
    SplinePath* MakePath() {
        auto* path = SceneObject::Create("Path")->AddComponent<SplinePath>();
        path->points = {{0, 0, 10}, {0, 0, -10}, {0, 0, -20}};
        return path;
    }
    // A running rival at `position` whose fixed turret faces +z, so the next
    // path point lies straight behind it.
    TankAI* MakeRival(const Vector3& position = Vector3::zero, float maxAngle = 0.0f) {
        TankAI* ai = MakeTank<TankAI>("Rival", position);
        // As the designer value would be when the object wakes.
        ai->maxAngle = maxAngle;
        // Keeps the current window equal to the maximum, which is the state waking leaves behind.
        // The first frame of each test is judged against this value, before the window is redrawn.
        ai->curAngle = maxAngle;
        ai->cs = MakePath();
        ai->isTankUpRot = false;
        ai->isStart = true;
        ai->Run();
        return ai;
    }
};

TEST_F(TankAITest, WakeTakesTheWindowAndItsOwnBody) {
    SceneObject* obj = SceneObject::Create("Rival");
    // Adding the components to an inactive object puts off waking, so maxAngle is already 30 when
    // SetActive(true) makes the tank copy it into curAngle.
    obj->SetActive(false);
    auto* body = obj->AddComponent<Rigidbody>();
    auto* ai = obj->AddComponent<TankAI>();
    ai->maxAngle = 30.0f;
    obj->SetActive(true);
    EXPECT_EQ(ai->curAngle, 30.0f);
    EXPECT_EQ(ai->rigidBody.TryGet(), body);
}

TEST_F(TankAITest, WindowOfZeroFiresOnlyStraightBackThenWidensToFive) {
    TankAI* ai = MakeRival();
    EXPECT_EQ(ai->curAngle, 0.0f);
    // The rival at the origin is on the segment from z = 10 to z = -10, so it aims at (0,0,-10).
    // That is exactly behind the turret: the error is 0 degrees and fits even a window of 0.
    Step(1, 0.02f);
    EXPECT_EQ(SpawnedEffects(), 1);
    EXPECT_EQ(SoundRequests("Audio/3"), 1);
    EXPECT_FALSE(ai->isFire);
    EXPECT_EQ(ai->curAngle, 5.0f);
}

TEST_F(TankAITest, RunningButNotStartedRivalRedrawsItsWindowWithoutFiring) {
    TankAI* ai = MakeRival();
    // The target is still straight behind and the cannon loaded, so isStart alone holds back the
    // shot. The window is redrawn to 5 all the same.
    ai->isStart = false;
    Step(1, 0.02f);
    EXPECT_EQ(SpawnedEffects(), 0);
    EXPECT_EQ(SoundRequests("Audio/3"), 0);
    EXPECT_TRUE(ai->isFire);
    EXPECT_EQ(ai->curAngle, 5.0f);
}

TEST_F(TankAITest, TargetOffTheBackIsNotFiredAtWithAZeroWindow) {
    TankAI* ai = MakeRival();
    ai->tankUp->set_localEulerAngles({0.0f, 3.0f, 0.0f});
    // One step only: a window widened to 5 after the first frame would take in the 3 degrees and
    // the rival could fire.
    Step(1, 0.02f);
    EXPECT_EQ(SpawnedEffects(), 0);
    EXPECT_TRUE(ai->isFire);
}

TEST_F(TankAITest, SmallMaximumWindowIsRaisedToFive) {
    TankAI* ai = MakeRival(Vector3::zero, 3.0f);
    ai->rigidBody->set_isKinematic(true);
    for (int i = 0; i < 300; ++i) {
        Step(1, 0.02f);
        // isFire is false between a shot and the next reload, so the check starts once the initial
        // window of 3 has been replaced by a redrawn one.
        if (!ai->isFire) {
            EXPECT_EQ(ai->curAngle, 5.0f);
        }
    }
    EXPECT_GT(SpawnedEffects(), 1);
}

TEST_F(TankAITest, FiresOncePerTickOfARandomClock) {
    TankAI* ai = MakeRival();
    ai->rigidBody->set_isKinematic(true);  // stays put: the target stays straight behind
    EXPECT_EQ(ai->forwardCD, 0.5f);
    int ticks = 0;
    std::set<float> periods;
    float lastCounter = ai->forwardCounter;
    for (int i = 0; i < 3000; ++i) {
        Step(1, 0.02f);
        // The counter only drops when the clock ticks and starts over, so a fall between two
        // frames marks a tick. The forwardCD read here is the period just drawn for the next
        // round.
        if (ai->forwardCounter < lastCounter) {
            ++ticks;
            periods.insert(ai->forwardCD);
            EXPECT_GE(ai->forwardCD, 0.5f);
            EXPECT_LE(ai->forwardCD, ai->maxCD);
        }
        lastCounter = ai->forwardCounter;
        // Until the first tick the time must stay under 0.5 s plus one frame of 0.02 s.
        if (ticks == 0) {
            EXPECT_LT(Time::time(), 0.52f) << "the first period is 0.5 s";
        }
    }
    EXPECT_GT(ticks, 10);
    EXPECT_GT(periods.size(), 5u);
    // The extra shot is the one the rival begins with: it starts loaded and fires in the first
    // frame, then once for each tick.
    EXPECT_EQ(SpawnedEffects(), ticks + 1);
}

TEST_F(TankAITest, HeldAtMaxHeightAboveTheOriginBeforeItsFirstShot) {
    TankAI* ai = MakeRival({0.0f, 2.0f, 0.0f});
    ai->tankUp->set_localEulerAngles({0.0f, 90.0f, 0.0f});  // no shot
    // No shot has recorded a launch height yet, so the limit is measured from height 0 and the
    // tank drops from 2 to 0.5.
    Step(1, 0.02f);
    EXPECT_FLOAT_EQ(ai->transform()->position().y, 0.5f);
}

TEST_F(TankAITest, ReleaseDelaysAreWholeSecondsBelowDelayStart) {
    std::vector<TankAI*> rivals;
    for (int i = 0; i < 30; ++i) {
        auto* ai = SceneObject::Create("Rival")->AddComponent<TankAI>();
        rivals.push_back(ai);
    }
    for (TankAI* ai : rivals) ai->TestRun();
    // A value of -1 marks a rival that has not been released. The ASSERT_GE below stops the test
    // if one is left after the four seconds.
    std::vector<float> started(rivals.size(), -1.0f);
    while (Time::time() < 4.0f) {
        Step(1, 0.02f);
        for (size_t i = 0; i < rivals.size(); ++i)
            if (started[i] < 0 && rivals[i]->isRun) started[i] = Time::time();
    }
    std::set<int> delays;
    for (float t : started) {
        ASSERT_GE(t, 0.0f);
        int whole = static_cast<int>(std::lround(t));
        // The tolerance covers one frame of 0.02 s, since a release is only noticed at the end of
        // the step in which it happens.
        EXPECT_NEAR(t, static_cast<float>(whole), 0.03f);
        delays.insert(whole);
    }
    // With 30 rivals and three equally likely delays, the chance that one value is missing is
    // about 1 in 60,000.
    EXPECT_EQ(delays, (std::set<int>{0, 1, 2}));
}

struct AimCase {
    Vector3 tank;
    Vector3 expected;
};

class NextPointTest : public TankAITest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(NextPointTest, AimsAtTheStartOfTheFollowingSegment) {
    auto* ai = SceneObject::Create("Rival")->AddComponent<TankAI>();
    // At z = 5 the tank is on the first segment and aims at the start of the second, (0,0,-10). At
    // z = -19 there is no following segment, so the result is again (0,0,-10), which now lies
    // behind on the path; the offset of 1 in x does not matter.
    ai->transform()->set_position(GetParam().tank);
    ai->cs = MakePath();
    EXPECT_EQ(ai->NextPoint(), GetParam().expected);
}

// On the last segment of the open path the rival aims at that segment's own start.
INSTANTIATE_TEST_SUITE_P(Path, NextPointTest,
                         ::testing::Values(AimCase{{0, 0, 5}, {0, 0, -10}},
                                           AimCase{{1, 0, -19}, {0, 0, -10}}));

TEST_F(TankAITest, DeathFreezesForGoodAndStopClearsDeath) {
    TankAI* ai = MakeRival();
    ai->tankUp->set_localEulerAngles({0.0f, 90.0f, 0.0f});
    // With turning switched on and the target a quarter turn off, a living rival would have a
    // reason to move its turret, so an unchanged yaw shows that death froze it.
    ai->isTankUpRot = true;
    ai->Death();
    EXPECT_TRUE(ai->isDead);
    EXPECT_FALSE(ai->isRun);
    EXPECT_TRUE(ai->rigidBody->isKinematic());
    float yaw = ai->tankUp->localEulerAngles().y;
    Step(5, 0.02f);
    EXPECT_FLOAT_EQ(ai->tankUp->localEulerAngles().y, yaw);
    ai->Stop();
    EXPECT_FALSE(ai->isDead);
    EXPECT_FALSE(ai->isRun);
}

TEST_F(TankAITest, StoppedRivalStandsStillButIsNotDead) {
    TankAI* ai = MakeRival();
    ai->isTankUpRot = true;
    // Stopped before its first frame, while loaded and with the target straight behind. A rival
    // still running would fire at once, as the zero window test shows.
    ai->Stop();
    Step(5, 0.02f);
    EXPECT_FALSE(ai->isDead);
    // This separates stopping from death: the body stays under physics control here, while Death
    // makes it kinematic.
    EXPECT_FALSE(ai->rigidBody->isKinematic());
    EXPECT_EQ(SpawnedEffects(), 0);
    EXPECT_NEAR(ai->tankUp->localEulerAngles().y, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace game::test
