// NavPathControl.FindPath composing three legs, against the three path queries
// of those legs made directly on the same mesh (NavMesh::CalculatePath: nearest
// polygons, Detour's findPath and findStraightPath), in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "Bench/Support/Ratios.h"
#include "Engine/Core/LogCapture.h"
#include "Engine/Navigation/NavMesh.h"
#include "TessorCode/Physics/NavPathControl.h"

namespace {

using engine::NavMesh;
using engine::NavMeshBuildSource;
using engine::Vector3;

NavMeshBuildSource Quad(float x0, float z0, float x1, float z1, int area) {
    return NavMesh::FlatQuad(x0, z0, x1, z1, area);
}

// A road (area 4) through two fields, with a hole that cuts the direct route.
void BuildMesh() {
    static bool built = false;
    if (built) return;
    engine::NavMeshBuildSettings settings;
    settings.voxelSize = 0.2f;
    NavMesh::Build({Quad(-2, -20, 2, 20, 4), Quad(-20, -20, -16, 20, 0), Quad(-5, -20, -2, 20, 0),
                    Quad(-16, 1, -5, 20, 0), Quad(-16, -20, -5, -8, 0), Quad(-16, -4, -5, -1, 0),
                    Quad(-16, -8, -8, -4, 0), Quad(2, -20, 20, 20, 0)},
                   settings);
    built = true;
}

const Vector3 kStart{-12, 0, -10}, kEnd{12, 0, 10};

void BM_FindPathThreeLegs(benchmark::State& state) {
    BuildMesh();
    size_t corners = 0;
    for (auto _ : state) {
        auto path = Tessor::NavPathControl::FindPath(kStart, kEnd, 0.5f);
        corners = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["corners"] = static_cast<double>(corners);
}
BENCHMARK(BM_FindPathThreeLegs);

void BM_ThreeRawPathQueries(benchmark::State& state) {
    BuildMesh();
    engine::NavMeshHit hitS, hitE;
    NavMesh::SamplePosition(kStart, hitS, 100, Tessor::NavPathControl::kRestrictedAreas);
    NavMesh::SamplePosition(kEnd, hitE, 100, Tessor::NavPathControl::kRestrictedAreas);
    engine::NavMeshPath a, b, c;
    for (auto _ : state) {
        NavMesh::CalculatePath(kStart, hitS.position, NavMesh::AllAreas, a);
        NavMesh::CalculatePath(hitS.position, hitE.position, Tessor::NavPathControl::kRestrictedAreas, b);
        NavMesh::CalculatePath(hitE.position, kEnd, NavMesh::AllAreas, c);
        benchmark::DoNotOptimize(c.corners().data());
    }
}
BENCHMARK(BM_ThreeRawPathQueries);

}  // namespace

int main(int argc, char** argv) {
    engine::LogCapture quiet(true);
    return bench::RunWithRatios(argc, argv,
                                {{"BM_FindPathThreeLegs", "BM_ThreeRawPathQueries", "at most 1.5x"}});
}
