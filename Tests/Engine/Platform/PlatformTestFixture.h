/*
 * Gives each test its own window, which moves on only when the test calls Frame(), with helpers to
 * place a camera and read averaged pixels. SetUp resets the engine, input and render settings
 * before it opens the runner, and TearDown closes the runner before the engine is torn down.
 */
#pragma once
// A small offscreen window (SDL's offscreen driver, Mesa's software GL) for
// render and input tests; tests skip when no GL 3.3 context can be had.
#include <SDL.h>

#include <memory>
#include <string>

#include "Engine/Core/Screen.h"
#include "Engine/Input/Input.h"
#include "Engine/Math/Color.h"
#include "Engine/Platform/WindowRunner.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/GL/GLBackend.h"
#include "Engine/Render/RenderSettings.h"
#include "Tests/Support/EngineTest.h"

namespace engine::test {

class PlatformTest : public EngineTest {
protected:
    // Some tests sample at literal positions such as y = 150, so a smaller window would put them
    // off the screen.
    static constexpr int kW = 90, kH = 160;

    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        RenderSettings::Reset();
        std::string why;
        // The skip returns from this method only and leaves `runner` null. TearDown checks for
        // that, and a derived SetUp has to test IsSkipped() before it goes on.
        if (!platform::WindowRunner::Available(&why, true)) GTEST_SKIP() << "no GL context: " << why;
        platform::WindowRunOptions o;
        o.offscreen = true;
        o.width = kW;
        o.height = kH;
        o.pacing = platform::FramePacing::Unpaced;
        // Each frame counts as 1/60 s however long it really takes.
        o.frameSeconds = 1.0f / 60.0f;
        runner = std::make_unique<platform::WindowRunner>(o);
        ASSERT_TRUE(runner->Open(&why)) << why;
    }
    void TearDown() override {
        if (runner) runner->Close();
        runner.reset();
        EngineTest::TearDown();
        Input::Reset();
    }

    // A camera at (0, 0, -5) looking down +z, clearing to `bg`.
    Camera* MakeCamera(const Color& bg = Color::black) {
        auto* o = SceneObject::Create("Main Camera");
        o->set_tag("MainCamera");
        o->transform()->set_position({0, 0, -5});
        auto* c = o->AddComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = bg;
        return c;
    }

    // Average colour of a pixel rectangle of the screen (lower-left origin).
    Color Average(int x, int y, int w, int h) const {
        auto px = runner->backend()->ReadScreen();
        const int sw = runner->backend()->screenWidth();
        double r = 0, g = 0, b = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                // Row j starts at j * sw: with a width of 90, pixel (5, 2) is entry 185. The
                // rectangle must lie wholly on the screen.
                const Color32& c = px[static_cast<size_t>(j) * sw + i];
                r += c.r, g += c.g, b += c.b;
            }
        // Scales byte sums to 0..1: a full red 8 by 8 block sums to 64 * 255 = 16320 and gives 1.
        const double n = static_cast<double>(w) * h * 255.0;
        return Color(static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(b / n), 1);
    }
    Color Centre(int half = 4) const {
        int w = runner->backend()->screenWidth(), h = runner->backend()->screenHeight();
        return Average(w / 2 - half, h / 2 - half, 2 * half, 2 * half);
    }

    std::unique_ptr<platform::WindowRunner> runner;
};

// A plain mean without weights, so pure red, green or blue each count as 0.33.
inline float Brightness(const Color& c) { return (c.r + c.g + c.b) / 3.0f; }

}  // namespace engine::test
