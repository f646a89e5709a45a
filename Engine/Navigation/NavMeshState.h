#pragma once
// Internal to the navigation mesh's sources: the one mesh, its Detour query and
// filter, and the areas' names and costs.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <cstdint>
#include <string>

namespace engine {

// Recast area codes are the engine's area + 1 (Recast's 0 means "not walkable").
// Detour's polygon flags have only 16 bits: each polygon's flags hold the bit of
// its area (areas 15 to 31 share the top bit), so a query's area mask becomes
// the filter's include flags. Only a mask that takes some of the areas 15 to 31
// present in the mesh and leaves others has the flags rewritten (1: passable),
// and they are put back when a mask that needs no rewrite comes again.

inline constexpr unsigned kHighAreaFlag = 1u << 15;

inline unsigned short AreaFlags(int recastArea) {
    if (recastArea <= 0) return 0;
    int area = (recastArea - 1) & 31;
    return static_cast<unsigned short>(area < 15 ? 1u << area : kHighAreaFlag);
}

// The one navigation mesh, its query, filter and areas.
struct NavMeshState {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    std::uint32_t generation = 0;  // counts builds: a hit's polygon is valid for its own mesh only
    unsigned highAreas = 0;        // mask of the areas 15 to 31 found in the mesh
    int rewrittenMask = 0;
    bool rewritten = false;  // the flags hold "passable" for rewrittenMask, not area bits
    dtQueryFilter filter;
    std::array<std::string, 32> names{};
    std::array<float, 32> costs{};
    NavMeshState() {
        names[0] = "Walkable";
        names[1] = "Not Walkable";
        names[2] = "Jump";
        costs.fill(1.0f);
        costs[2] = 2.0f;
        for (int a = 0; a < 32; ++a) filter.setAreaCost(a + 1, costs[a]);
        filter.setExcludeFlags(0);
    }
    void Clear();
    template <typename F>
    void ForEachPoly(F&& f) {
        for (int t = 0; t < mesh->getMaxTiles(); ++t) {
            const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh)->getTile(t);
            if (!tile || !tile->header) continue;
            dtPolyRef base = mesh->getPolyRefBase(tile);
            for (int i = 0; i < tile->header->polyCount; ++i)
                f(base | static_cast<dtPolyRef>(i), tile->polys[i].getArea());
        }
    }
    // The filter for an area mask (the polygons' flags rewritten when the mask needs it).
    const dtQueryFilter& Filter(int mask);
};

// The one state, made on first use.
NavMeshState& NavState();

}  // namespace engine
