#include <gtest/gtest.h>

#include "Engine/Core/Time.h"
#include "Tests/Support/EngineTest.h"

namespace {

class TimeTest : public engine::test::EngineTest {};

}  // namespace

TEST_F(TimeTest, ClocksKeepTheirPrecisionOverAnHourOfFrames) {
    // One hour at 60 frames per second (a float sum of the steps reads 3597.2 s).
    const int frames = 60 * 60 * 60;
    Step(frames, kFrame);
    EXPECT_NEAR(engine::Time::timeAsDouble(), 3600.0, 1e-2);
    EXPECT_NEAR(engine::Time::unscaledTimeAsDouble(), 3600.0, 1e-2);
    EXPECT_NEAR(engine::Time::fixedTimeAsDouble(), 3600.0, 0.05);
    EXPECT_NEAR(engine::Time::time(), 3600.0f, 1e-2f);
    EXPECT_NEAR(engine::Time::timeSinceLevelLoad(), 3600.0f, 1e-2f);
}
