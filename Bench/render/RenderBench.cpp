// Frame costs of the window platform on Mesa's software GL (SDL's offscreen
// driver), at 540 x 960: the "Race" scene when it has something to draw,
// else a synthetic scene of 200 lit meshes and a canvas of 20 texts. The CPU
// time of one frame is split into simulation (the frame loop), render
// submission (the GL backend's calls for every camera) and UI (the canvas
// drawer); the whole frame, waited for with glFinish, gives frames per second.
#include <benchmark/benchmark.h>
#include "Engine/Render/GL/GLApi.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "Bench/Support/Ratios.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Core/LogCapture.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Platform/UiCanvasDrawer.h"
#include "Engine/Platform/WindowRunner.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/GL/GLBackend.h"
#include "Engine/Render/Light.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/RenderSettings.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Serialize/SceneManager.h"
#ifdef TANK_HAVE_UI
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasScaler.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/Text.h"
#endif

using namespace engine;

namespace {

// The simulated time of one frame, given both to the runner and to PlayerLoop::Step, so the
// simulation advances equally whichever of them drives it.
constexpr float kFrame = 1.0f / 60.0f;

void BuildSynthetic() {
    SceneRegistry::Create("Synthetic");
    auto* cam = SceneObject::Create("Main Camera");
    cam->set_tag("MainCamera");
    cam->transform()->set_position({0, 12, -30});
    cam->transform()->set_forward(Vector3(0, -0.35f, 1).normalized());
    cam->AddComponent<Camera>();
    auto* sun = SceneObject::Create("Sun");
    sun->transform()->set_forward(Vector3(0.3f, -1, 0.4f).normalized());
    sun->AddComponent<Light>()->type = LightType::Directional;
    RenderSettings::set_ambientLight(Color(0.3f, 0.3f, 0.35f, 1));
    const char* meshes[] = {"Cube", "Sphere", "Cylinder", "Capsule"};
    for (int i = 0; i < 200; ++i) {
        auto* o = SceneObject::Create("Mesh " + std::to_string(i));
        // Ten rows of 20, 2 apart in x and 3 in z; the integer division picks the row. Mesh 45 is
        // in column 5 of row 2, at x = -10, z = 6.
        o->transform()->set_position(
            {static_cast<float>(i % 20 - 10) * 2.0f, 0, static_cast<float>(i / 20) * 3.0f});
        o->AddComponent<MeshFilter>()->set_sharedMesh(Mesh::Builtin(meshes[i % 4]));
        auto* r = o->AddComponent<MeshRenderer>();
        // Each mesh gets its own shade: red runs from 0.2 to 0.996 at i = 199 and so stays below
        // 1.
        r->material()->set_color(Color(0.2f + 0.004f * static_cast<float>(i), 0.5f, 0.8f, 1));
    }
}

// A canvas of 20 texts (added to the Race scene too while it has no UI of its own).
void BuildTexts() {
#ifdef TANK_HAVE_UI
    auto* canvasObj = SceneObject::CreateUI("Bench Canvas");
    canvasObj->AddComponent<Canvas>();
    canvasObj->AddComponent<CanvasScaler>();
    for (int i = 0; i < 20; ++i) {
        auto* o = SceneObject::CreateUI("Text " + std::to_string(i), canvasObj->transform());
        auto* rt = static_cast<RectTransform*>(o->transform());
        rt->set_sizeDelta({600, 50});
        // Lines are 50 high and 60 apart, running from y = 600 down to -540.
        rt->set_anchoredPosition({0, 600.0f - 60.0f * static_cast<float>(i)});
        auto* t = o->AddComponent<Text>();
        t->set_fontSize(32);
        t->set_text("Rank " + std::to_string(i + 1) + "  Tank " + std::to_string(i * 7 % 13) + "  212.0m");
    }
#endif
}

struct Fixture {
    Fixture() {
        PlayerLoop::Reset();
        AudioDevice::UseNull();
        std::string why;
        platform::WindowRunOptions o;
        o.offscreen = true;
        o.pacing = platform::FramePacing::Unpaced;
        o.frameSeconds = kFrame;
        o.width = 540;
        o.height = 960;
        runner = std::make_unique<platform::WindowRunner>(o);
        if (!runner->Open(&why)) {
            error = "no GL context: " + why;
            return;
        }
        SceneManager::LoadScene("Race");
        int drawn = 0;
        for (Renderer* r : Renderer::All())
            if (r->isVisible()) ++drawn;
        if (drawn < 20) {
            PlayerLoop::Reset();
            BuildSynthetic();
            BuildTexts();
            scene = "synthetic (200 meshes, 20 texts)";
        } else {
            scene = "Race (" + std::to_string(drawn) + " renderers)";
#ifdef TANK_HAVE_UI
            if (Graphic::all().empty()) {
                BuildTexts();
                scene += " + a canvas of 20 texts";
            }
#endif
        }
        for (int i = 0; i < 30; ++i) runner->Frame();  // uploads, layout, warm caches
        // RENDER_BENCH_SHOT=file.png saves the frame measured, to look at it.
        if (const char* shot = std::getenv("RENDER_BENCH_SHOT")) runner->backend()->SaveScreenshot(shot);
        std::printf("scene: %s\n", scene.c_str());
    }
    std::unique_ptr<platform::WindowRunner> runner;
    platform::UiCanvasDrawer ui;
    std::string error;
    std::string scene;
};

// Built on the first call and shared, so each benchmark finds the scene as the previous one left
// it. The log capture is declared first to cover the fixture's construction as well.
Fixture& F() {
    static LogCapture quiet(true);
    static Fixture f;
    return f;
}

void BM_Simulation(benchmark::State& state) {
    Fixture& f = F();
    // Skipping before the loop makes the loop body run zero times, so nothing below touches a
    // scene that was not set up.
    if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
    for (auto _ : state) PlayerLoop::Step(kFrame);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Simulation)->Unit(benchmark::kMillisecond);

void BM_RenderSubmission(benchmark::State& state) {
    Fixture& f = F();
    if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
    for (auto _ : state) {
        f.runner->backend()->RenderFrame();
        state.PauseTiming();
        // Submitted commands may still be running when RenderFrame returns. Waiting for them off
        // the clock keeps one frame's rasterising from spilling into the next timed submission.
        glFinish();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["drawCalls"] = f.runner->backend()->stats().drawCalls;
}
BENCHMARK(BM_RenderSubmission)->Unit(benchmark::kMillisecond);

void BM_UI(benchmark::State& state) {
    Fixture& f = F();
    if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
    for (auto _ : state) {
        f.ui.Draw(*f.runner->backend());
        // As in the submission benchmark, only the drawer's own calls are timed, not the GL work
        // they queue.
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["graphics"] = f.ui.graphicsDrawn();
}
BENCHMARK(BM_UI)->Unit(benchmark::kMillisecond);

// The whole frame including the software rasteriser's work.
void BM_WholeFrame(benchmark::State& state) {
    Fixture& f = F();
    if (!f.error.empty()) return state.SkipWithError(f.error.c_str());
    const std::clock_t cpu0 = std::clock();
    for (auto _ : state) {
        f.runner->Frame();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations());
    // Processor time of every thread of the process (the rasteriser's too) per
    // frame: steadier than the wall clock on a loaded machine.
    state.counters["cpuMs"] = 1000.0 * static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC /
                              static_cast<double>(state.iterations());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    int rc =
        bench::RunWithRatios(argc, argv,
                             {{"BM_RenderSubmission", "BM_Simulation", "submission vs simulation"},
                              {"BM_UI", "BM_Simulation", "UI vs simulation"},
                              {"BM_WholeFrame/real_time", "BM_Simulation", "whole frame vs simulation"}});
    // The drawer gives up its resources while the window is still open. The fixture is a static
    // that outlives main, so leaving this to destructors would put it after Close. rc is held
    // meanwhile.
    F().ui.Release();
    F().runner->Close();
    return rc;
}
