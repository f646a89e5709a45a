// UI rebuild and tween update costs against their direct library baselines:
// rebuilding a canvas of 200 texts and 200 images after the screen changed,
// vs laying out the same glyph quads with stb_truetype directly; and one frame
// of 10,000 running tweens vs stepping 10,000 tweeny tweens directly.
#include <benchmark/benchmark.h>
#include <stb_truetype.h>
#include <tweeny/tweeny.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Bench/Support/Ratios.h"
#include "Engine/Core/LogCapture.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/Tween/Tween.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"

using namespace engine;

namespace {

constexpr int kWidgets = 200;
constexpr int kTweens = 10000;

// The score is spread over 0 to 999 so the labels differ in digits and length: for i = 30, 30 * 37
// = 1110, and 1110 % 1000 gives "Player 30 score 110".
std::string Label(int i) { return "Player " + std::to_string(i) + " score " + std::to_string(i * 37 % 1000); }

// One canvas with 200 rows, each row holding an image and a stretched text. The scene has no
// destructor, so whoever builds it resets the player loop afterwards.
struct UiScene {
    UiScene() {
        PlayerLoop::Reset();
        SceneRegistry::Create("Bench");
        Screen::SetSize(720, 1280);
        auto* canvasObj = SceneObject::CreateUI("Canvas");
        canvasObj->AddComponent<Canvas>();
        for (int i = 0; i < kWidgets; ++i) {
            auto* row = SceneObject::CreateUI("row", canvasObj->transform());
            auto* rt = static_cast<RectTransform*>(row->transform());
            // Rows are stacked from the top in strips of 1/200 of the height: row 0 spans 0.995 to
            // 1, row 199 spans 0 to 0.005.
            rt->set_anchorMin(Vector2(0, 1.0f - (i + 1) / float(kWidgets)));
            rt->set_anchorMax(Vector2(1, 1.0f - i / float(kWidgets)));
            rt->set_sizeDelta(Vector2(0, 0));
            row->AddComponent<Image>();
            auto* textObj = SceneObject::CreateUI("text", row->transform());
            static_cast<RectTransform*>(textObj->transform())->StretchToFill();
            auto* t = textObj->AddComponent<Text>();
            t->set_fontSize(28);
            t->set_text(Label(i));
        }
        // The first layout and mesh build happens here, outside the timed loop, which then
        // measures rebuilds only.
        Canvas::ForceUpdateCanvases();
    }
};

void BM_CanvasRebuild(benchmark::State& state) {
    UiScene scene;
    // Starts at 0 so the first pass picks width 700, which already differs from the 720 set by the
    // scene. From then on each pass alternates, and none repeats the size before it.
    int flip = 0;
    for (auto _ : state) {
        // The screen width changes: every rect and mesh must be redone.
        Screen::SetSize(flip++ % 2 ? 720 : 700, 1280);
        Canvas::ForceUpdateCanvases();
    }
    state.SetItemsProcessed(state.iterations());
    PlayerLoop::Reset();
}
BENCHMARK(BM_CanvasRebuild);

// The same texts laid out by hand: per glyph an advance, a box and kerning, four vertices.
void BM_StbGlyphQuads(benchmark::State& state) {
    std::ifstream in(Font::BuiltinPath(FontStyle::Normal), std::ios::binary);
    // stbtt_fontinfo keeps a pointer into this buffer instead of copying it, so the bytes must
    // outlive every use of info.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0));
    // Size 28 matches the font size of the texts in UiScene, so both sides lay out the same labels
    // at the same scale.
    float scale = stbtt_ScaleForMappingEmToPixels(&info, 28);
    std::vector<std::string> labels;
    for (int i = 0; i < kWidgets; ++i) labels.push_back(Label(i));
    std::vector<UIVertex> verts;
    const Color32 white(255, 255, 255, 255);
    for (auto _ : state) {
        // Clearing keeps the capacity, so after the first pass the loop no longer pays for growing
        // the vector.
        verts.clear();
        for (const auto& s : labels) {
            float x = 0;
            for (size_t i = 0; i < s.size(); ++i) {
                int adv, lsb, x0, y0, x1, y1;
                stbtt_GetCodepointHMetrics(&info, s[i], &adv, &lsb);
                // A glyph without an outline returns 0 and gets no quad, and the space is skipped
                // as well. Both still move x forward below.
                if (stbtt_GetCodepointBox(&info, s[i], &x0, &y0, &x1, &y1) && s[i] != ' ') {
                    verts.push_back({Vector3(x + x0 * scale, y0 * scale, 0), white, Vector2(0, 0)});
                    verts.push_back({Vector3(x + x0 * scale, y1 * scale, 0), white, Vector2(0, 0)});
                    verts.push_back({Vector3(x + x1 * scale, y1 * scale, 0), white, Vector2(0, 0)});
                    verts.push_back({Vector3(x + x1 * scale, y0 * scale, 0), white, Vector2(0, 0)});
                }
                x += adv * scale;
                // Kerning belongs to a pair of neighbours, so the last character has none.
                if (i + 1 < s.size()) x += stbtt_GetCodepointKernAdvance(&info, s[i], s[i + 1]) * scale;
            }
        }
        // The images: one quad each.
        for (int i = 0; i < kWidgets; ++i)
            for (int k = 0; k < 4; ++k)
                verts.push_back({Vector3(float(i), float(k), 0), white, Vector2(0, 0)});
        benchmark::DoNotOptimize(verts.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StbGlyphQuads);

void BM_TweenEngineFrame(benchmark::State& state) {
    PlayerLoop::Reset();
    TweenEngine::Clear();
    std::vector<float> values(kTweens, 0.0f);
    for (int i = 0; i < kTweens; ++i) {
        // The vector is not resized after this, so the pointer held by both lambdas stays valid
        // for the whole run.
        float* v = &values[i];
        Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 5.0f).SetLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state) {
        TweenEngine::Update(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations());
    // The tweens write through pointers into the local values, so they have to go before that
    // vector is destroyed.
    TweenEngine::Clear();
}
BENCHMARK(BM_TweenEngineFrame);

void BM_TweenyDirectFrame(benchmark::State& state) {
    std::vector<float> values(kTweens, 0.0f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i)
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(5000).via(tweeny::easing::quadraticOut));
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i) {
            auto& t = tweens[i];
            // A tween of 5000 moved by 16 a frame ends on its 313th step (312 * 16 = 4992).
            // Rewinding it then keeps all 10,000 moving in every frame.
            if (t.progress() >= 1.0f) t.seek(0);
            values[i] = t.step(16);
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TweenyDirectFrame);

}  // namespace

// Each entry names a benchmark, its baseline and a label for their ratio. The names are plain
// strings that must match the functions registered above, so rename them together.
int main(int argc, char** argv) {
    LogCapture quiet(true);
    return bench::RunWithRatios(argc, argv,
                                {{"BM_CanvasRebuild", "BM_StbGlyphQuads", "at most 2x"},
                                 {"BM_TweenEngineFrame", "BM_TweenyDirectFrame", "at most 2x"}});
}
