// NavPathControl.FindPath composing three legs, against the three path queries
// of those legs made with Detour directly on the same mesh, from the same start
// and goal, in the same run. Each raw query is what a caller of Detour writes:
// findNearestPoly for both ends, findPath and findStraightPath. The raw side is
// given the two points FindPath samples onto the road (sampled once, outside the
// loop), so it pays for neither those samples nor the direct-path and
// straight-line checks FindPath makes first; its paths are checked to be the
// ones FindPath's legs plan. The engine's own path queries (NavMesh::CalculatePath,
// whose nearest-polygon search is faster than Detour's) are measured beside them
// for reference.
//
// On a shared machine a single run of each can land in a busy moment: both are
// repeated, interleaved, and the fastest repetition of each is compared.
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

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

// Start and goal pairs from the west field to the east one, each composed of three
// legs (the direct route is cut by the holes or leaves the road).
struct Pair {
    Vector3 start, end;
};
const Pair kPairs[] = {{{-12, 0, -10}, {12, 0, 10}},
                       {{-11, 0, -8}, {9, 0, -9}},
                       {{-11, 0, -5}, {13, 0, 11}},
                       {{-16, 0, 4}, {15, 0, -14}}};

struct Samples {
    engine::NavMeshHit start, end;
};
// The points FindPath joins and leaves the road at.
std::vector<Samples> RoadPoints() {
    std::vector<Samples> out;
    for (const Pair& p : kPairs) {
        Samples s;
        NavMesh::SamplePosition(p.start, s.start, 100, Tessor::NavPathControl::kRestrictedAreas);
        NavMesh::SamplePosition(p.end, s.end, 100, Tessor::NavPathControl::kRestrictedAreas);
        out.push_back(s);
    }
    return out;
}

void BM_FindPathThreeLegs(benchmark::State& state) {
    BuildMesh();
    // Only a path through both road points is the three-leg case measured here.
    std::vector<Samples> road = RoadPoints();
    for (size_t i = 0; i < std::size(kPairs); ++i) {
        auto path = Tessor::NavPathControl::FindPath(kPairs[i].start, kPairs[i].end, 0.5f);
        auto passes = [&](const Vector3& q) {
            return std::any_of(path.begin(), path.end(),
                               [&](const Vector3& c) { return Vector3::Distance(c, q) < 0.6f; });
        };
        if (path.size() < 4 || !passes(road[i].start.position) || !passes(road[i].end.position)) {
            state.SkipWithError("a start and goal pair is not composed of three legs");
            return;
        }
    }
    size_t corners = 0;
    for (auto _ : state) {
        for (const Pair& p : kPairs) {
            auto path = Tessor::NavPathControl::FindPath(p.start, p.end, 0.5f);
            corners += path.size();
            benchmark::DoNotOptimize(path.data());
        }
    }
    state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindPathThreeLegs)->Repetitions(15);

// One path query with Detour alone; false when it finds no path.
bool RawPath(const Vector3& from, const Vector3& to, int mask, std::vector<float>& corners) {
    const dtNavMeshQuery* q = NavMesh::DetourQuery();
    const dtQueryFilter& filter = NavMesh::DetourFilter(mask);
    const float ext[3] = {2, 4, 2}, a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    dtPolyRef startRef = 0, endRef = 0;
    float sp[3], ep[3];
    if (dtStatusFailed(q->findNearestPoly(a, ext, &filter, &startRef, sp)) || !startRef ||
        dtStatusFailed(q->findNearestPoly(b, ext, &filter, &endRef, ep)) || !endRef)
        return false;
    dtPolyRef polys[512];
    int np = 0;
    if (dtStatusFailed(q->findPath(startRef, endRef, sp, ep, &filter, polys, &np, 512)) || np == 0)
        return false;
    float straight[256 * 3];
    int ns = 0;
    q->findStraightPath(sp, ep, polys, np, straight, nullptr, nullptr, &ns, 256);
    corners.assign(straight, straight + ns * 3);
    return ns > 0;
}

void BM_ThreeRawPathQueries(benchmark::State& state) {
    BuildMesh();
    std::vector<Samples> road = RoadPoints();
    // The raw paths are the legs' paths.
    for (size_t i = 0; i < std::size(kPairs); ++i) {
        const Vector3 ends[3][2] = {{kPairs[i].start, road[i].start.position},
                                    {road[i].start.position, road[i].end.position},
                                    {road[i].end.position, kPairs[i].end}};
        for (int leg = 0; leg < 3; ++leg) {
            int mask = leg == 1 ? Tessor::NavPathControl::kRestrictedAreas : NavMesh::AllAreas;
            std::vector<float> raw;
            engine::NavMeshPath path;
            bool same = RawPath(ends[leg][0], ends[leg][1], mask, raw) &&
                        NavMesh::CalculatePath(ends[leg][0], ends[leg][1], mask, path) &&
                        raw.size() == path.corners().size() * 3;
            for (size_t k = 0; same && k < path.corners().size(); ++k)
                same = Vector3::Distance(path.corners()[k], {raw[k * 3], raw[k * 3 + 1], raw[k * 3 + 2]}) <
                       1e-5f;
            if (!same) {
                state.SkipWithError("a raw path differs from the engine's");
                return;
            }
        }
    }
    std::vector<float> a, b, c;
    for (auto _ : state) {
        for (size_t i = 0; i < std::size(kPairs); ++i) {
            RawPath(kPairs[i].start, road[i].start.position, NavMesh::AllAreas, a);
            RawPath(road[i].start.position, road[i].end.position, Tessor::NavPathControl::kRestrictedAreas,
                    b);
            RawPath(road[i].end.position, kPairs[i].end, NavMesh::AllAreas, c);
            benchmark::DoNotOptimize(c.data());
        }
    }
}
BENCHMARK(BM_ThreeRawPathQueries)->Repetitions(15);

void BM_ThreeEnginePathQueries(benchmark::State& state) {
    BuildMesh();
    std::vector<Samples> road = RoadPoints();
    engine::NavMeshPath a, b, c;
    for (auto _ : state) {
        for (size_t i = 0; i < std::size(kPairs); ++i) {
            NavMesh::CalculatePath(kPairs[i].start, road[i].start.position, NavMesh::AllAreas, a);
            NavMesh::CalculatePath(road[i].start.position, road[i].end.position,
                                   Tessor::NavPathControl::kRestrictedAreas, b);
            NavMesh::CalculatePath(road[i].end.position, kPairs[i].end, NavMesh::AllAreas, c);
            benchmark::DoNotOptimize(c.corners().data());
        }
    }
}
BENCHMARK(BM_ThreeEnginePathQueries)->Repetitions(15);

// Keeps the fastest repetition of each benchmark.
class FastestReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
            double t = r.GetAdjustedRealTime();
            std::string name = r.benchmark_name().substr(0, r.benchmark_name().find('/'));  // no "/repeats:N"
            auto it = fastest.find(name);
            if (it == fastest.end() || t < it->second) fastest[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> fastest;
};

}  // namespace

int main(int argc, char** argv) {
    engine::LogCapture quiet(true);
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    FastestReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratios (fastest repetition of each, same run):\n");
    auto ratio = [&](const char* measured, const char* baseline, const char* target) {
        auto m = reporter.fastest.find(measured);
        auto b = reporter.fastest.find(baseline);
        if (m == reporter.fastest.end() || b == reporter.fastest.end() || b->second <= 0)
            std::printf("  %-40s vs %-30s  not measured\n", measured, baseline);
        else
            std::printf("  %-40s vs %-30s  %6.2fx  (%s)\n", measured, baseline, m->second / b->second,
                        target);
    };
    ratio("BM_FindPathThreeLegs", "BM_ThreeRawPathQueries", "at most 1.2x");
    ratio("BM_FindPathThreeLegs", "BM_ThreeEnginePathQueries", "for reference");
    ratio("BM_ThreeEnginePathQueries", "BM_ThreeRawPathQueries", "for reference");
    benchmark::Shutdown();
    return 0;
}
