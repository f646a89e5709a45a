#include <gtest/gtest.h>

#include "Apps/tank-race/Autopilot.h"
#include "Engine/Input/Input.h"

namespace {

// A process that races again and again (the soak, the benches) makes a pilot per
// race; each pilot's tap source leaves the input system with it.
TEST(AutopilotSource, APilotTakesItsInputSourceAwayWithIt) {
    engine::Input::Reset();
    const size_t before = engine::Input::sourceCount();
    for (int race = 0; race < 3; ++race) {
        Autopilot pilot;
        EXPECT_EQ(engine::Input::sourceCount(), before + 1);
    }
    EXPECT_EQ(engine::Input::sourceCount(), before);
}

}  // namespace
