/*
 * Keeps the one loaded mesh, its Detour query object, and the area names and costs in the single
 * state object that NavState returns. Baking fills it, and queries pass their area mask through
 * Filter, which may rewrite polygon flags in the mesh itself. Clearing drops the mesh but leaves
 * names and costs.
 */
#include "Engine/Navigation/NavMesh.h"

#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Navigation/NavMeshModifier.h"
#include "Engine/Navigation/NavMeshState.h"

// The mesh as a whole and its areas. Baking is in NavMeshBuild.cpp, the queries
// in NavMeshQuery.cpp.

namespace engine {

NavMeshState& NavState() {
    static NavMeshState s;
    return s;
}

void NavMeshState::Clear() {
    // The query points into the mesh, so it is freed first.
    if (query) dtFreeNavMeshQuery(query);
    if (mesh) dtFreeNavMesh(mesh);
    query = nullptr;
    mesh = nullptr;
    highAreas = 0;
    rewritten = false;
}

const dtQueryFilter& NavMeshState::Filter(int mask) {
    unsigned m = static_cast<unsigned>(mask);
    unsigned high = m & highAreas;
    // Areas 0 to 14 have a flag bit each, while those from 15 up share one. The shared bit
    // suffices when the mask takes none or all of the high areas present: with 15 and 20 baked, a
    // mask of 15 alone needs the rewrite below.
    if (!mesh || high == 0 || high == highAreas) {
        if (mesh && rewritten) {
            ForEachPoly([&](dtPolyRef ref, int area) { mesh->setPolyFlags(ref, AreaFlags(area)); });
            rewritten = false;
        }
        filter.setIncludeFlags(static_cast<unsigned short>((m & 0x7fffu) | (high ? kHighAreaFlag : 0u)));
        return filter;
    }
    // Rewritten flags are kept, so repeated queries with the same mask need no second pass over
    // the polygons.
    if (!rewritten || rewrittenMask != mask) {
        ForEachPoly([&](dtPolyRef ref, int area) {
            bool pass = area > 0 && ((m >> ((area - 1) & 31)) & 1u);
            mesh->setPolyFlags(ref, pass ? 1 : 0);
        });
        rewritten = true;
        rewrittenMask = mask;
    }
    filter.setIncludeFlags(1);
    return filter;
}

void NavMesh::Clear() { NavState().Clear(); }
bool NavMesh::HasMesh() { return NavState().mesh != nullptr; }

int NavMesh::GetAreaFromName(const std::string& name) {
    for (int i = 0; i < 32; ++i)
        if (!name.empty() && NavState().names[i] == name) return i;
    return -1;
}
void NavMesh::SetAreaName(int area, const std::string& name) {
    if (area < 0 || area > 31) {
        Log::Error("NavMesh.SetAreaName: area must be in 0..31");
        return;
    }
    NavState().names[area] = name;
}
void NavMesh::SetAreaCost(int area, float cost) {
    if (area < 0 || area > 31 || !std::isfinite(cost) || cost < 1.0f) {
        Log::Error("NavMesh.SetAreaCost: area must be in 0..31 and the cost at least 1");
        return;
    }
    NavState().costs[area] = cost;
    // Polygons store the area plus one, since 0 means unwalkable, hence the shifted slot.
    NavState().filter.setAreaCost(area + 1, cost);
}
float NavMesh::GetAreaCost(int area) { return area >= 0 && area < 32 ? NavState().costs[area] : 1.0f; }

}  // namespace engine

#include "Engine/Reflect/RttrClass.h"

RTTR_REGISTRATION {
    using namespace engine;
    engine::reflect::RttrClass<NavMeshModifier>("NavMeshModifier")
        .constructor<>()(rttr::policy::ctor::as_raw_ptr)
        .property("overrideArea", &NavMeshModifier::overrideArea)
        .property("area", &NavMeshModifier::area)
        .property("ignoreFromBuild", &NavMeshModifier::ignoreFromBuild)
        .property("applyToChildren", &NavMeshModifier::applyToChildren);
}
