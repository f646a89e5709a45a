/*
 * Checks how SkyMa fades ambient light, a scene light and intensity towards a named preset. Each
 * test adds a preset to datas, starts it with SetSky and advances fixed frames of 1/32 s, a step
 * that floats hold exactly, so the end frame is predictable. Expected values come from repeating
 * the same fade formula in the test.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Light.h"
#include "Engine/Render/RenderSettings.h"
#include "TessorCode/Scene/SkyMa.h"
#include "Tests/Support/EngineTest.h"

namespace Tessor::test {

using engine::Color;
using engine::RenderSettings;

class SkyMaTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // RenderSettings is global, so it is reset before the black sky and full intensity that
        // the formulas start from.
        RenderSettings::Reset();
        RenderSettings::set_ambientSkyColor(Color(0, 0, 0, 1));
        RenderSettings::set_ambientIntensity(1.0f);
        sky = engine::SceneObject::Create("Sky")->AddComponent<SkyMa>();
        light = engine::SceneObject::Create("Sun")->AddComponent<engine::Light>();
        light->color = Color(0, 0, 0, 1);
    }
    SkyMa::SkyData Preset(const std::string& grid, std::vector<int> kinds) {
        SkyMa::SkyData d;
        d.grid = grid;
        for (int k : kinds) {
            SkyMa::SkyDataPoint p;
            p.id = k;
            // Targets are the opposite of the starting values: colours go from 0 to 1 and
            // intensity from 1 to 0.
            p.color = Color(1, 1, 1, 1);
            p.light = engine::Ref<engine::Light>(light);
            p.strength = 0.0f;
            d.data.push_back(p);
        }
        return d;
    }
    SkyMa* sky = nullptr;
    engine::Light* light = nullptr;
};

TEST_F(SkyMaTest, OnePointFadesExponentiallyAndEndsInFrame32) {
    sky->datas.push_back(Preset("night", {0}));
    sky->SetSky("night");
    ASSERT_TRUE(sky->isLerp);
    const float dt = 1.0f / 32.0f;
    float expected = 0.0f;
    int endFrame = 0;
    for (int frame = 1; frame <= 40 && !endFrame; ++frame) {
        Step(1, dt);
        // Each frame covers 3/32 of the remaining distance: 0.09375 after the first frame, about
        // 0.179 after the second.
        expected += (1.0f - expected) * (3.0f / 32.0f);
        EXPECT_NEAR(RenderSettings::ambientSkyColor().r, expected, 1e-4f) << "frame " << frame;
        if (!sky->isLerp) endFrame = frame;
    }
    EXPECT_EQ(endFrame, 32);
    EXPECT_FALSE(sky->data.has_value());
    // The fade stops by time, not on arrival: after 32 frames the red value is about 0.957 and
    // stays there.
    EXPECT_LT(RenderSettings::ambientSkyColor().r, 1.0f);  // not snapped to the target
}

TEST_F(SkyMaTest, TwoPointsEndInFrame16AndDriveLightAndIntensity) {
    sky->datas.push_back(Preset("dusk", {1, 2}));
    sky->SetSky("dusk");
    int endFrame = 0;
    for (int frame = 1; frame <= 40 && !endFrame; ++frame) {
        Step(1, 1.0f / 32.0f);
        if (!sky->isLerp) endFrame = frame;
    }
    // Two points finish in half the frames that one point needs, 0.5 s against 1 s.
    EXPECT_EQ(endFrame, 16);
    float left = 1.0f;
    // The share left after 16 frames is (29/32)^16, about 0.207. The light has risen to about
    // 0.793 and the intensity has fallen to 0.207.
    for (int i = 0; i < 16; ++i) left *= 1.0f - 3.0f / 32.0f;
    EXPECT_NEAR(light->color.g, 1.0f - left, 1e-4f);
    EXPECT_NEAR(RenderSettings::ambientIntensity(), left, 1e-4f);
}

TEST_F(SkyMaTest, UnknownPresetChangesNothing) {
    sky->datas.push_back(Preset("night", {0}));
    sky->SetSky("day");
    EXPECT_FALSE(sky->isLerp);
    // Frames still run after the failed lookup, to show that no fade starts late.
    Step(5, 1.0f / 32.0f);
    EXPECT_EQ(RenderSettings::ambientSkyColor().r, 0.0f);
}

}  // namespace Tessor::test
