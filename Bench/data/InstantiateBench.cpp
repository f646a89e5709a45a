// Instantiating a 20-object template with 3 components each, against building
// the same objects by hand in code.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Bench/Support/Ratios.h"
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/LogCapture.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Serialize/Instantiate.h"
#include "Engine/Serialize/SceneFile.h"

using namespace engine;

namespace {

// Times two ways of getting the same tree of objects: copying a template parsed once from JSON,
// and creating each object and component through direct calls. Each timed pass also destroys its
// tree, and main prints the ratio of the two. The component classes give the copy numbers, a
// vector, a string, a list and references to carry over. The JSON, the hand-written build and the
// field registration near the end describe the same data, so a change to one must be made in the
// others.
constexpr int kObjects = 20;

class BenchMover : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    float speed = 1.0f;
    int lane = 0;
    Ref<Transform> target;
};

class BenchLook : public Component {
    RTTR_ENABLE(Component)
public:
    Vector3 offset;
    std::string label;
};

class BenchLinks : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    std::vector<int> values;
    Ref<BenchMover> mover;
};

// Ids start at 1 for the root, so part i gets id i + 1: Part1 is 2 and Part19 is 20. Each part's
// "target" refers to the root, while its "mover" refers to the part's own id, which gives the copy
// references both across objects and within one.
std::string TemplateJson() {
    std::string children;
    for (int i = 1; i < kObjects; ++i) {
        if (i > 1) children += ",";
        children += R"({"id": )" + std::to_string(i + 1) + R"(, "name": "Part)" + std::to_string(i) +
                    R"(", "transform": {"position": [1, 0, 0]}, "components": [
            {"type": "BenchMover", "speed": 2, "lane": 1, "target": {"ref": 1}},
            {"type": "BenchLook", "offset": [0, 1, 0], "label": "part"},
            {"type": "BenchLinks", "values": [1, 2, 3], "mover": {"ref": )" +
                    std::to_string(i + 1) + R"(}}]})";
    }
    return R"({"kind": "template", "objects": [ {"id": 1, "name": "Rig", "components": [
        {"type": "BenchMover"}, {"type": "BenchLook"}, {"type": "BenchLinks", "mover": {"ref": 1}}],
        "children": [)" +
           children + "]}]}";
}

void Fresh() {
    PlayerLoop::Reset();
    SceneRegistry::Create("Bench");
}

void BM_InstantiateTemplate(benchmark::State& state) {
    Fresh();
    SceneObject* t = SceneFile::LoadTemplate(TemplateJson(), "Rig.json");
    // The root is one of the kObjects, so a full load has 19 direct children. A smaller tree would
    // make the copy look cheaper than it is.
    if (!t || t->transform()->childCount() != kObjects - 1) {
        state.SkipWithError("template did not load");
        return;
    }
    for (auto _ : state) {
        SceneObject* copy = Instantiate(t);
        benchmark::DoNotOptimize(copy);
        Object::DestroyImmediate(copy);
    }
    // One item is a whole tree, so the printed ratio and rate are per copy, not per object.
    state.SetItemsProcessed(state.iterations());
    SceneFile::DestroyTemplate(t);
}

// Baseline: the same tree and values made with SceneObject::Create and AddComponent.
void BM_BuildByHand(benchmark::State& state) {
    Fresh();
    for (auto _ : state) {
        SceneObject* root = SceneObject::Create("Rig");
        // The root stays inactive while parts are added and linked, and is switched on once when
        // the tree is complete.
        root->SetActive(false);
        auto* rm = root->AddComponent<BenchMover>();
        root->AddComponent<BenchLook>();
        root->AddComponent<BenchLinks>()->mover = rm;
        for (int i = 1; i < kObjects; ++i) {
            SceneObject* part = SceneObject::Create("Part" + std::to_string(i), root->transform());
            part->transform()->set_localPosition({1, 0, 0});
            auto* m = part->AddComponent<BenchMover>();
            m->speed = 2;
            m->lane = 1;
            m->target = root->transform();
            auto* l = part->AddComponent<BenchLook>();
            l->offset = {0, 1, 0};
            l->label = "part";
            auto* k = part->AddComponent<BenchLinks>();
            k->values = {1, 2, 3};
            k->mover = m;
        }
        root->SetActive(true);
        benchmark::DoNotOptimize(root);
        Object::DestroyImmediate(root);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_InstantiateTemplate);
BENCHMARK(BM_BuildByHand);

}  // namespace

// Runs during static initialization, before main, so the type names in the JSON are registered by
// the time the template loads.
RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<BenchMover>("BenchMover")
        .Constructible()
        .Field("speed", &BenchMover::speed)
        .Field("lane", &BenchMover::lane)
        .Field("target", &BenchMover::target);
    Class<BenchLook>("BenchLook")
        .Constructible()
        .Field("offset", &BenchLook::offset)
        .Field("label", &BenchLook::label);
    Class<BenchLinks>("BenchLinks")
        .Constructible()
        .Field("values", &BenchLinks::values)
        .Field("mover", &BenchLinks::mover);
}

int main(int argc, char** argv) {
    LogCapture quiet(true);
    return bench::RunWithRatios(
        argc, argv,
        {{"BM_InstantiateTemplate", "BM_BuildByHand", "at most 1.5x; copies/s >= 20000 (1 core)"}});
}
