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
    std::vector<NavMeshBuildSource> sources = NavMesh::CollectSources(settings);
    for (const Vector4& r : roads)
        sources.push_back(NavMesh::FlatQuad(std::min(r.x, r.z), std::min(r.y, r.w), std::max(r.x, r.z),
                                            std::max(r.y, r.w), roadArea, groundY + 0.02f));
    built = NavMesh::Build(sources, settings);
    if (!built)
        Log::Error("NavRoad on '" + gameObject()->name() + "': no navigation mesh, nothing drives the roads");
}

void NavRoad::OnDestroy() {
    if (built) NavMesh::Clear();
}

RTTR_REGISTRATION {
    engine::reflect::Class<NavRoad>("NavRoad")
        .Constructible()
        .Field("roads", &NavRoad::roads)
        .Field("roadArea", &NavRoad::roadArea)
        .Field("groundY", &NavRoad::groundY)
        .Field("voxelSize", &NavRoad::voxelSize)
        .Field("agentRadius", &NavRoad::agentRadius);
}
