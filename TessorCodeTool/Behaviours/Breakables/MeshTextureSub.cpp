/*
 * Removes triangles in three passes: sample the texture once per vertex to mark the transparent
 * ones, keep the triangles with no marked corner, then write the list back and refresh what
 * depends on it. Vertices stay in place, so the remaining indices need no renumbering.
 */
#include "TessorCodeTool/Behaviours/Breakables/MeshTextureSub.h"

#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/Texture.h"

using namespace engine;

namespace Tessor {

bool MeshTextureSub::SubTextureMesh(MeshFilter* meshFilter, Texture2D* pic, float alpha) {
    Mesh* mesh = meshFilter ? meshFilter->mesh() : nullptr;
    if (!mesh || !pic) {
        Log::Error("MeshTextureSub.SubTextureMesh: a mesh holder with a mesh and a texture are needed");
        return false;
    }
    const auto& uv = mesh->uv();
    const int n = mesh->vertexCount();
    // The sampling loop indexes uv by vertex number, so the counts have to match.
    if (static_cast<int>(uv.size()) != n) {
        Log::Error("MeshTextureSub.SubTextureMesh: mesh '" + mesh->name() + "' has no uv for every vertex");
        return false;
    }
    std::vector<bool> clear(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const Vector2 t = uv[static_cast<size_t>(i)];
        // Scales uv to texels: u = 0.25 on a texture 256 wide reads column 64.
        Color c = pic->GetPixel(static_cast<int>(t.x * static_cast<float>(pic->width())),
                                static_cast<int>(t.y * static_cast<float>(pic->height())));
        clear[static_cast<size_t>(i)] = c.a <= alpha;
    }
    const std::vector<int> tris = mesh->triangles();
    std::vector<int> kept;
    kept.reserve(tris.size());
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        if (clear[static_cast<size_t>(tris[i])] || clear[static_cast<size_t>(tris[i + 1])] ||
            clear[static_cast<size_t>(tris[i + 2])])
            continue;
        kept.insert(kept.end(), {tris[i], tris[i + 1], tris[i + 2]});
    }
    mesh->set_triangles(kept);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    if (auto* mc = meshFilter->GetComponent<MeshCollider>()) {
        // Clearing the mesh first makes the next assignment a real change, even when the collider
        // already holds this mesh, so that its shape is rebuilt.
        mc->set_sharedMesh(nullptr);
        mc->set_sharedMesh(mesh);
    }
    return true;
}

}  // namespace Tessor
