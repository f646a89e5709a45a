/*
 * Turns triangles into a single-tile Detour mesh. The triangles come from the caller or are
 * gathered from scene objects; they are merged in world space, run through Recast's stages in
 * order and handed to Detour as polygons. An area travels as its number plus one from input
 * triangle to finished polygon, with 0 for ground that cannot be walked. The shared state is
 * replaced only near the end, so a bake that fails earlier leaves the previous mesh in use.
 */
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Navigation/NavMeshModifier.h"
#include "Engine/Navigation/NavMeshState.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"

// Baking: Recast voxelises the input triangles and Detour's tile is made from its
// polygon mesh; the input is given or collected from the loaded scenes.

namespace engine {

bool NavMesh::Build(const std::vector<NavMeshBuildSource>& sources, const NavMeshBuildSettings& st) {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    for (const NavMeshBuildSource& s : sources) {
        // Indices are local to their source, so they are shifted by the vertices already merged:
        // after a source of 8 vertices, index 2 of the next becomes 10.
        int base = static_cast<int>(verts.size() / 3);
        for (const Vector3& v : s.vertices) {
            Vector3 w = s.transform.MultiplyPoint3x4(v);
            verts.insert(verts.end(), {w.x, w.y, w.z});
        }
        int n = static_cast<int>(s.vertices.size());
        for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            int a = s.indices[i], b = s.indices[i + 1], c = s.indices[i + 2];
            // A triangle with an index outside its own source is dropped whole, which keeps areas
            // at one entry per triangle in tris.
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
            tris.insert(tris.end(), {base + a, base + b, base + c});
            // Area 1 becomes 0, unwalkable; area 0 is stored as 1 and area 2 as 3.
            areas.push_back(static_cast<unsigned char>(s.area == 1 ? 0 : (s.area & 31) + 1));
        }
    }
    if (tris.empty()) {
        Log::Error("NavMesh.Build: no triangles to build from");
        return false;
    }
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = st.voxelSize;
    cfg.ch = st.voxelSize * 0.5f;
    cfg.walkableSlopeAngle = st.agentSlope;
    // Height and radius round up and the climb rounds down, so rounding errs on the strict side.
    // With the defaults, height cells are 0.05, giving 40 cells of height, 8 of climb and 5 of
    // radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(st.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(st.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(st.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = static_cast<int>(st.minRegionArea);
    cfg.mergeRegionArea = 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    int nv = static_cast<int>(verts.size() / 3), nt = static_cast<int>(tris.size() / 3);
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    // The padding gives even a flat quad a box with volume: by default 0.05 below and 2 units of
    // headroom above.
    cfg.bmin[1] -= cfg.ch;
    cfg.bmax[1] += cfg.walkableHeight * cfg.ch;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width < 1 || cfg.height < 1 || cfg.width > 8192 || cfg.height > 8192 ||
        !std::isfinite(cfg.bmin[0]) || !std::isfinite(cfg.bmax[0])) {
        Log::Error("NavMesh.Build: the geometry is degenerate or too large for one tile");
        return false;
    }

    // Walkable slope first, then each triangle's own area where walkable.
    std::vector<unsigned char> walk(nt, 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, walk.data());
    // Steep triangles and those of area 1 both end as 0 but are still rasterised, so they block
    // the space they fill.
    for (int i = 0; i < nt; ++i) walk[i] = walk[i] ? areas[i] : 0;

    std::unique_ptr<rcHeightfield, void (*)(rcHeightfield*)> hf(rcAllocHeightfield(), rcFreeHeightField);
    std::unique_ptr<rcCompactHeightfield, void (*)(rcCompactHeightfield*)> chf(rcAllocCompactHeightfield(),
                                                                               rcFreeCompactHeightfield);
    std::unique_ptr<rcContourSet, void (*)(rcContourSet*)> cset(rcAllocContourSet(), rcFreeContourSet);
    std::unique_ptr<rcPolyMesh, void (*)(rcPolyMesh*)> pm(rcAllocPolyMesh(), rcFreePolyMesh);
    std::unique_ptr<rcPolyMeshDetail, void (*)(rcPolyMeshDetail*)> dm(rcAllocPolyMeshDetail(),
                                                                      rcFreePolyMeshDetail);
    bool ok =
        rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) &&
        rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), walk.data(), nt, *hf, cfg.walkableClimb);
    if (ok) {
        // This filter goes first: it makes a low obstacle walkable when its top is within climbing
        // height of walkable ground beneath, and run later it could restore spans the next two had
        // rejected.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
        // Each stage needs the results before it, and the chain stops at the first failure.
        // Eroding precedes the distance field so that regions are laid out on ground already
        // shrunk by the agent's radius.
        ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf) &&
             rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) && rcBuildDistanceField(&ctx, *chf) &&
             rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
             rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset) &&
             rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pm) &&
             rcBuildPolyMeshDetail(&ctx, *pm, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dm);
    }
    if (!ok || pm->npolys == 0) {
        Log::Error("NavMesh.Build: nothing walkable came out of the geometry");
        return false;
    }
    unsigned highAreas = 0;
    for (int i = 0; i < pm->npolys; ++i) {
        pm->flags[i] = AreaFlags(pm->areas[i]);
        // Stored values above 15 are areas 15 and up, so stored 16 sets bit 15.
        // NavMeshState::Filter compares this set with the mask to decide whether polygon flags
        // must be rewritten.
        if (pm->areas[i] > 15) highAreas |= 1u << ((pm->areas[i] - 1) & 31);
    }
    dtNavMeshCreateParams p{};
    p.verts = pm->verts;
    p.vertCount = pm->nverts;
    p.polys = pm->polys;
    p.polyAreas = pm->areas;
    p.polyFlags = pm->flags;
    p.polyCount = pm->npolys;
    p.nvp = pm->nvp;
    p.detailMeshes = dm->meshes;
    p.detailVerts = dm->verts;
    p.detailVertsCount = dm->nverts;
    p.detailTris = dm->tris;
    p.detailTriCount = dm->ntris;
    p.walkableHeight = st.agentHeight;
    p.walkableRadius = st.agentRadius;
    p.walkableClimb = st.agentClimb;
    rcVcopy(p.bmin, pm->bmin);
    rcVcopy(p.bmax, pm->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    // CollectPolys walks this tree; without it nearest-point queries fall back to Detour's own
    // search.
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        Log::Error("NavMesh.Build: the mesh data could not be made (too many vertices per tile?)");
        return false;
    }
    NavState().Clear();
    NavState().mesh = dtAllocNavMesh();
    NavState().query = dtAllocNavMeshQuery();
    // Once the tile is loaded its data belongs to the mesh, which frees it. The 4096 is the
    // query's node limit, which bounds how far one path search can explore.
    if (dtStatusFailed(NavState().mesh->init(data, size, DT_TILE_FREE_DATA)) ||
        dtStatusFailed(NavState().query->init(NavState().mesh, 4096))) {
        Log::Error("NavMesh.Build: Detour could not load the mesh");
        NavState().Clear();
        return false;
    }
    NavState().highAreas = highAreas;
    // Hits carry this count beside their polygon reference, so one taken from the former mesh is
    // searched for again.
    ++NavState().generation;
    return true;
}

std::vector<NavMeshBuildSource> NavMesh::CollectSources(const NavMeshBuildSettings& st) {
    std::vector<NavMeshBuildSource> out;
    SceneObject::ForEachLoadedObject(false, [&](SceneObject* o) {
        int area = 0;
        // The nearest modifier that applies decides, the object's own before an ancestor's. One
        // with overrideArea off still ends the climb and leaves area 0, and the return skips just
        // this object.
        for (SceneObject* a = o; a; a = a->parentObject()) {
            auto* m = a->GetComponent<NavMeshModifier>();
            if (!m || (a != o && !m->applyToChildren)) continue;
            if (m->ignoreFromBuild) return;
            if (m->overrideArea) area = m->area;
            break;
        }
        if (st.collectRenderMeshes) {
            auto* mf = o->GetComponent<MeshFilter>();
            if (mf && mf->sharedMesh() && o->GetComponent<MeshRenderer>()) {
                NavMeshBuildSource s;
                s.vertices = mf->sharedMesh()->vertices();
                s.indices = mf->sharedMesh()->triangles();
                s.area = area;
                s.transform = o->transform()->localToWorldMatrix();
                out.push_back(std::move(s));
            }
        }
        if (st.collectColliders) {
            for (Collider* c : o->GetComponents<Collider>()) {
                if (!c->enabled() || c->isTrigger() || c->attachedRigidbody()) continue;
                NavMeshBuildSource s;
                s.area = area;
                s.transform = o->transform()->localToWorldMatrix();
                if (auto* b = dynamic_cast<BoxCollider*>(c)) {
                    Vector3 h = b->size() * 0.5f, ce = b->center();
                    // Bits 0, 1 and 2 of i choose the x, y and z side, so corner 5 is +x, -y, +z.
                    // The index list winds each face outward, which leaves the top facing up and
                    // thus walkable.
                    for (int i = 0; i < 8; ++i)
                        s.vertices.push_back(
                            ce + Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
                    s.indices = {2, 6, 7, 2, 7, 3, 0, 1, 5, 0, 5, 4, 0, 2, 3, 0, 3, 1,
                                 4, 5, 7, 4, 7, 6, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
                } else if (auto* m = dynamic_cast<MeshCollider*>(c)) {
                    s.vertices = m->vertices();
                    s.indices = m->indices();
                } else {
                    continue;
                }
                out.push_back(std::move(s));
            }
        }
    });
    return out;
}

NavMeshBuildSource NavMesh::FlatQuad(float x0, float z0, float x1, float z1, int area, float y) {
    NavMeshBuildSource s;
    s.vertices = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
    // This winding faces up when x0 is below x1 and z0 below z1. Swapping one pair turns the quad
    // face down, and the slope test then finds nothing walkable on it.
    s.indices = {0, 2, 1, 0, 3, 2};
    s.area = area;
    return s;
}

bool NavMesh::BuildFromScene(const NavMeshBuildSettings& settings) {
    return Build(CollectSources(settings), settings);
}

}  // namespace engine
