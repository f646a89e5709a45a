// Behaviour units against the plain work they wrap, in the same run: the view
// fan against the same ray casts alone, a soft body of 10,000 vertices against
// the same spring step written out by hand, and spawn-area points per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Bench/Support/Ratios.h"
#include "Engine/Core/LogCapture.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "TessorCodeTool/Behaviours/Breakables/SoftBody.h"
#include "TessorCodeTool/Behaviours/ProducelArea.h"
#include "TessorCodeTool/Behaviours/Sight/FieldOfView.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// Times three behaviours by calling their work methods straight from the benchmark loop, two of
// them beside a plain version of the same work. Each benchmark resets the player loop and builds
// its own small scene first. The fan and the plain rays share these constants and ViewScene, so
// they cast against the same wall; the two soft body versions share Grid. Spawn-area creation has
// no baseline and is read from its items per second.
constexpr float kAngle = 120, kResolution = 1, kRadius = 20;

// A guard facing a wall that covers its whole cone (every ray hits, no edge to refine).
Tessor::FieldOfView* ViewScene() {
    engine::PlayerLoop::Reset();
    SceneObject* wall = SceneObject::Create("Wall");
    // The wall is 1 thick and centred at z = 8, so its near face is at z = 7.5. A ray at 60
    // degrees reaches it after 7.5 / cos 60 = 15 units, inside the radius of 20, at x = 13, inside
    // the half width of 30.
    wall->transform()->set_position({0, 0, 8});
    wall->AddComponent<engine::BoxCollider>()->set_size({60, 4, 1});
    SceneObject* guard = SceneObject::Create("Guard");
    auto* fan = SceneObject::Create("Fan", guard->transform())->AddComponent<engine::MeshFilter>();
    auto* f = guard->AddComponent<Tessor::FieldOfView>();
    f->viewRadius = kRadius;
    f->viewAngle = kAngle;
    f->meshResolution = kResolution;
    f->edgeResolveIterations = 4;
    f->edgeDstThreshold = 1000;
    f->obstacleMask = engine::Physics::AllLayers;
    f->viewMeshFilter = fan;
    f->isSight = false;  // driven by the benchmark only
    // One frame runs before timing, so first-frame work stays out of the measurement.
    engine::PlayerLoop::Step(0.02f);
    return f;
}

void BM_FieldOfViewDraw(benchmark::State& state) {
    Tessor::FieldOfView* f = ViewScene();
    for (auto _ : state) f->DrawFieldOfView();
    // One item is a whole fan here and in the plain version, so their ratio compares fan with fan.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FieldOfViewDraw)->Unit(benchmark::kMicrosecond);

void BM_PlainFanOfRays(benchmark::State& state) {
    // Only the wall is needed here; the returned component goes unused because the rays are cast
    // by hand.
    ViewScene();
    const int steps = static_cast<int>(std::nearbyint(kAngle * kResolution));
    const float stepAngle = kAngle / static_cast<float>(steps);
    for (auto _ : state) {
        int hits = 0;
        engine::RaycastHit hit;
        // 120 degrees at 1 step per degree gives 120 steps, and the inclusive bound makes 121
        // rays, from -60 to +60 degrees.
        for (int i = 0; i <= steps; ++i) {
            // The factor turns degrees into radians. Angle 0 points along +z, towards the wall,
            // which is why sine goes to x and cosine to z below.
            float a = (-kAngle / 2 + stepAngle * static_cast<float>(i)) * 0.017453292f;
            hits += engine::Physics::Raycast({0, 0, 0}, {std::sin(a), 0, std::cos(a)}, hit, kRadius,
                                             engine::Physics::AllLayers);
        }
        // Keeps the hit count in use, so the compiler cannot discard the loop's result.
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainFanOfRays)->Unit(benchmark::kMicrosecond);

// A 100 x 100 grid of vertices bent into a dome, so heights vary.
engine::Mesh* Grid() {
    auto* m = new engine::Mesh("Jelly");
    std::vector<Vector3> v;
    v.reserve(10000);
    for (int z = 0; z < 100; ++z)
        for (int x = 0; x < 100; ++x) {
            // Both coordinates run from -0.5 to 0.5. The height falls from just under 0.5 near the
            // middle to 0.5 - (0.25 + 0.25) = 0 at the corners.
            float fx = static_cast<float>(x) / 99 - 0.5f, fz = static_cast<float>(z) / 99 - 0.5f;
            v.emplace_back(fx, 0.5f - (fx * fx + fz * fz), fz);
        }
    m->set_vertices(v);
    // The hand-written step divides by the height of these bounds, so they must be current before
    // the mesh is used.
    m->RecalculateBounds();
    return m;
}

void BM_SoftBodyStep(benchmark::State& state) {
    engine::PlayerLoop::Reset();
    SceneObject* go = SceneObject::Create("Jelly");
    go->AddComponent<engine::MeshFilter>()->set_sharedMesh(Grid());
    go->AddComponent<engine::MeshRenderer>();
    auto* soft = go->AddComponent<Tessor::SoftBody>();
    engine::PlayerLoop::Step(0.02f);
    // Moved only after the first frame, by the same 0.3 as in the hand-written version, so the
    // springs have an offset to work on.
    go->transform()->set_position({0.3f, 0, 0});
    for (auto _ : state) soft->FixedUpdate();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SoftBodyStep)->Unit(benchmark::kMicrosecond);

// The same spring step over the same vertices, written out without the component.
void BM_SoftBodyByHand(benchmark::State& state) {
    engine::PlayerLoop::Reset();
    engine::Mesh* source = Grid();
    // The source mesh keeps the rest shape and only this copy is written. Writing back to the
    // source would make every step deform the result of the one before.
    engine::Mesh* shown = engine::Mesh::Copy(*source);
    SceneObject* go = SceneObject::Create("Jelly");
    go->transform()->set_position({0.3f, 0, 0});
    const auto& rest = source->vertices();
    // Positions start at the rest vertices although the object already sits at x = 0.3, so the
    // first step sees a pull of 0.3 along x. Velocities start at zero.
    std::vector<Vector3> pos(rest), vel(rest.size());
    std::vector<Vector3> work;
    for (auto _ : state) {
        work = source->vertices();
        const engine::Matrix4x4& toWorld = go->transform()->localToWorldMatrix();
        const engine::Matrix4x4 toLocal = go->transform()->worldToLocalMatrix();
        const engine::Bounds b = source->bounds();
        const float top = b.max().y, height = b.size().y;
        for (size_t i = 0; i < work.size(); ++i) {
            const Vector3 t = toWorld.MultiplyPoint3x4(work[i]);
            // Weight by height: 1 at the top of the bounds, 0 at the bottom. With top and height
            // both about 0.5, a vertex at y = 0.25 gets 1 - 0.25 / 0.5 = 0.5 and follows the
            // spring halfway.
            const float h = std::clamp(1.0f - (top - t.y) / height, 0.0f, 1.0f);
            const Vector3 force = t - pos[i];
            // The pull adds to the velocity and 0.78 damps the sum. From rest with a pull of 0.3
            // the velocity becomes 0.234, which leaves 0.066 to the target after the move.
            vel[i] = (vel[i] + force) * 0.78f;
            pos[i] += vel[i];
            // Snaps to the target once pull and speed are both tiny, instead of creeping towards
            // it. The pull is the one measured before this move.
            if ((force + force + vel[i]).magnitude() < 0.001f) pos[i] = t;
            // Positions are kept in world space between steps, so they go back to local space
            // before being blended with the rest vertex.
            work[i] = Vector3::Lerp(work[i], toLocal.MultiplyPoint3x4(pos[i]), h);
        }
        shown->set_vertices(work);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SoftBodyByHand)->Unit(benchmark::kMicrosecond);

void BM_ProducelAreaCreate10000(benchmark::State& state) {
    engine::PlayerLoop::Reset();
    SceneObject* go = SceneObject::Create("Area");
    // Inactive while the four corners are added, so the component is switched on with its points
    // already in place.
    go->SetActive(false);
    auto* area = go->AddComponent<Tessor::ProducelArea>();
    for (Vector3 c : {Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(0, 0, 10), Vector3(10, 0, 10)}) {
        auto* p = SceneObject::Create("Corner", go->transform())->transform();
        p->set_position(c);
        area->points.emplace_back(p);
    }
    go->SetActive(true);
    for (auto _ : state) benchmark::DoNotOptimize(area->Create(10000));
    // One call makes 10,000 points, and counting them all turns the reported rate into points per
    // second.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ProducelAreaCreate10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::LogCapture quiet;
    return bench::RunWithRatios(argc, argv,
                                {{"BM_FieldOfViewDraw", "BM_PlainFanOfRays", "at most 1.3x"},
                                 {"BM_SoftBodyStep", "BM_SoftBodyByHand", "at most 1.5x"}});
}
