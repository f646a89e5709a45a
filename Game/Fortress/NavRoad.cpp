/*
 * Gathers rectangles, and colliders if asked, into one source list and builds the navigation mesh
 * from it in a single call. built records the result and decides whether OnDestroy may clear the
 * mesh.
 */
#include "Game/Fortress/NavRoad.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Navigation/NavMesh.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

void NavRoad::Start() {
    NavMeshBuildSettings settings;
    settings.voxelSize = voxelSize;
    settings.agentRadius = agentRadius;
    settings.collectRenderMeshes = false;
    settings.collectColliders = useColliders;
    std::vector<NavMeshBuildSource> sources;
    if (useColliders) sources = NavMesh::CollectSources(settings);
    auto quad = [&](const Vector4& r, int a, float y) {
        // Corners may be given in any order: a strip [5, 0, 1, 20] becomes x 1 to 5, z 0 to 20.
        // The vector's y and w hold z coordinates.
        sources.push_back(NavMesh::FlatQuad(std::min(r.x, r.z), std::min(r.y, r.w), std::max(r.x, r.z),
                                            std::max(r.y, r.w), a, y));
    };
    // A ground with no extent along either axis is left out, and the roads are then the only flat
    // sources.
    if (ground.x != ground.z && ground.y != ground.w) quad(ground, 0, groundY);
    for (const Vector4& r : roads) quad(r, roadArea, groundY + 0.02f);
    built = NavMesh::Build(sources, settings);
    if (!built)
        Log::Error("NavRoad on '" + gameObject()->name() + "': no navigation mesh, nothing drives the roads");
}

void NavRoad::OnDestroy() {
    // Without the check, an object whose own bake failed would clear a mesh built elsewhere.
    if (built) NavMesh::Clear();
}

RTTR_REGISTRATION {
    engine::reflect::Class<NavRoad>("NavRoad")
        .Constructible()
        .Field("roads", &NavRoad::roads)
        .Field("ground", &NavRoad::ground)
        .Field("useColliders", &NavRoad::useColliders)
        .Field("roadArea", &NavRoad::roadArea)
        .Field("groundY", &NavRoad::groundY)
        .Field("voxelSize", &NavRoad::voxelSize)
        .Field("agentRadius", &NavRoad::agentRadius);
}
