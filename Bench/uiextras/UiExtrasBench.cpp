// Costs of the UI tools on long lists and long texts:
// - one frame of scrolling a recycling grid of 10,000 items against the same
//   with 1,000 items, vertically and sideways (the cost stays flat in the item
//   count);
// - the letter-spacing pass over a 500-character text mesh against rebuilding
//   that text's mesh without it (at most 1.5x).
#include <benchmark/benchmark.h>

#include <string>

#include "Bench/Support/Ratios.h"
#include "Engine/Core/LogCapture.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/LayoutGroup.h"
#include "Engine/UI/ScrollRect.h"
#include "Engine/UI/Text.h"
#include "TessorCode/UI/InfinityGridLayoutGroup.h"
#include "TessorCode/UI/UILetterSpacing.h"

using namespace engine;

namespace {

RectTransform* UI(const std::string& name, Transform* parent, Vector2 size) {
    auto* o = SceneObject::CreateUI(name, parent);
    auto* rt = static_cast<RectTransform*>(o->transform());
    rt->set_sizeDelta(size);
    return rt;
}

// A scroll view over a recycling grid of `items`: vertical, 600 high with one
// column of 280 x 40 cells; or sideways, 600 wide with two rows of 100 x 140 cells.
struct GridScene {
    GridScene(int items, bool sideways) {
        PlayerLoop::Reset();
        Time::set_fixedDeltaTime(0.02f);
        SceneRegistry::Create("Bench");
        Screen::SetSize(720, 1280);
        auto* canvasObj = SceneObject::CreateUI("Canvas");
        canvasObj->AddComponent<Canvas>();
        const Vector2 cellSize = sideways ? Vector2(100, 140) : Vector2(280, 40);
        RectTransform* view =
            UI("View", canvasObj->transform(), sideways ? Vector2(600, 300) : Vector2(300, 600));
        auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
        content = UI("Content", view, sideways ? Vector2(100, 300) : Vector2(300, 100));
        content->set_anchorMin({0, 1});
        content->set_anchorMax({0, 1});
        content->set_pivot({0, 1});
        scroll->content = content;
        RectTransform* cell = UI("Cell", content, cellSize);
        cell->gameObject()->AddComponent<Image>();
        auto* grid = content->gameObject()->AddComponent<GridLayoutGroup>();
        grid->cellSize = cellSize;
        grid->constraint = sideways ? GridLayoutGroup::Constraint::FixedRowCount
                                    : GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = sideways ? 2 : 1;
        group = content->gameObject()->AddComponent<Tessor::InfinityGridLayoutGroup>();
        group->onUpdateBack = [this](int index, Transform*) { filled += index; };
        group->Init(items);
        PlayerLoop::Run(30, 1.0f / 60.0f);
    }
    ~GridScene() { PlayerLoop::Reset(); }
    RectTransform* content = nullptr;
    Tessor::InfinityGridLayoutGroup* group = nullptr;
    long filled = 0;
};

// Scrolls back and forth over the first 38,000 units of the list, 60 a frame
// (one and a half rows, or about half a column), one frame per iteration.
void GridScrollFrames(benchmark::State& state, bool sideways) {
    LogCapture quiet(true);
    GridScene s(static_cast<int>(state.range(0)), sideways);
    if (!s.group->hasInit) {
        state.SkipWithError("the grid did not set up");
        return;
    }
    float along = 0, dir = 1;
    for (auto _ : state) {
        along += dir * 60.0f;
        if (along > 38000 || along < 0) dir = -dir;
        s.content->set_anchoredPosition(sideways ? Vector2(-along, 0) : Vector2(0, along));
        s.group->ScrollCallback({0, 0});
        PlayerLoop::Step(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(s.filled);
    state.SetItemsProcessed(state.iterations());
}

void BM_GridScrollFrame(benchmark::State& state) { GridScrollFrames(state, false); }
BENCHMARK(BM_GridScrollFrame)->Arg(1000)->Arg(10000);

void BM_SidewaysGridScrollFrame(benchmark::State& state) { GridScrollFrames(state, true); }
BENCHMARK(BM_SidewaysGridScrollFrame)->Arg(1000)->Arg(10000);

std::string LongText() {
    std::string s;
    while (s.size() < 500) s += "The quick <b>brown</b> fox jumps over the lazy dog. ";
    return s.substr(0, 500);
}

struct TextScene {
    TextScene() {
        PlayerLoop::Reset();
        SceneRegistry::Create("Bench");
        Screen::SetSize(720, 1280);
        auto* canvasObj = SceneObject::CreateUI("Canvas");
        canvasObj->AddComponent<Canvas>();
        text = UI("Text", canvasObj->transform(), {700, 1200})->gameObject()->AddComponent<Text>();
        text->set_fontSize(24);
        text->set_alignment(TextAnchor::MiddleCenter);
        text->set_text(LongText());
        text->Rebuild();
    }
    ~TextScene() { PlayerLoop::Reset(); }
    Text* text = nullptr;
};

// Rebuilding the text's mesh after its text changed (layout and glyph quads).
void BM_TextMeshRebuild(benchmark::State& state) {
    TextScene s;
    const std::string a = LongText(), b = a.substr(1) + "x";
    int flip = 0;
    for (auto _ : state) {
        s.text->set_text(flip++ % 2 ? a : b);
        s.text->Rebuild();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextMeshRebuild);

// The letter-spacing pass alone over the same mesh.
void BM_LetterSpacingModifyMesh(benchmark::State& state) {
    TextScene s;
    auto* ls = s.text->gameObject()->AddComponent<Tessor::UILetterSpacing>();
    ls->useRichText = true;
    ls->set_spacing(10);
    s.text->Rebuild();
    VertexHelper source = s.text->mesh();
    VertexHelper work;
    for (auto _ : state) {
        work = source;
        ls->ModifyMesh(work);
        benchmark::DoNotOptimize(work.vertices().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LetterSpacingModifyMesh);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(
        argc, argv,
        {{"BM_GridScrollFrame/10000", "BM_GridScrollFrame/1000", "flat: about 1x"},
         {"BM_SidewaysGridScrollFrame/10000", "BM_SidewaysGridScrollFrame/1000", "flat: about 1x"},
         {"BM_LetterSpacingModifyMesh", "BM_TextMeshRebuild", "at most 1.5x"}});
}
