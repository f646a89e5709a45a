/*
 * Measures axis-aligned boxes by keeping a running minimum and maximum per axis. CalAABB does this
 * for one point list, and CalAABBAry calls it for each holder's mesh, joins the results in world
 * coordinates and then expresses the joined box relative to the caller's origin.
 */
#include "TessorCodeTool/Behaviours/MeshAABBTool.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "TessorCode/Utility/FiniteCheck.h"

using engine::Vector3;

namespace Tessor {

MeshAABB MeshAABBTool::CalAABB(const std::vector<Vector3>& vList, const Vector3& origin) {
    bool any = false;
    Vector3 lo, hi;
    for (const Vector3& v : vList) {
        if (!AllFinite(v)) continue;
        // The first finite point seeds both corners; starting from zero would stretch the box to
        // include a zero point that is not in the list.
        if (!any) {
            lo = hi = v;
            any = true;
            continue;
        }
        lo = Vector3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
        hi = Vector3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
    }
    MeshAABB box;
    box.SetEightPoint(lo.x, lo.y, lo.z, hi.x, hi.y, hi.z, origin);
    return box;
}

MeshAABB MeshAABBTool::CalAABB(const std::vector<Vector3>& vList) { return CalAABB(vList, Vector3::zero); }

MeshAABB MeshAABBTool::CalAABBAry(const std::vector<engine::MeshFilter*>& meshAry, const Vector3& origin) {
    bool any = false;
    Vector3 lo, hi;
    for (engine::MeshFilter* mf : meshAry) {
        engine::Mesh* mesh = mf ? mf->sharedMesh() : nullptr;
        if (!mesh) {
            engine::Log::Error("MeshAABBTool.CalAABBAry: a mesh holder without a mesh was left out");
            continue;
        }
        // The holder's position is the box's center, so vertices from -1 to 1 on x at a holder at
        // 5 span 4 to 6 in world terms.
        MeshAABB b = CalAABB(mesh->vertices(), mf->transform()->position());
        Vector3 bl(b.WorldMinX(), b.WorldMinY(), b.WorldMinZ()),
            bh(b.WorldMaxX(), b.WorldMaxY(), b.WorldMaxZ());
        if (!any) {
            lo = bl, hi = bh, any = true;
            continue;
        }
        lo = Vector3(std::min(lo.x, bl.x), std::min(lo.y, bl.y), std::min(lo.z, bl.z));
        hi = Vector3(std::max(hi.x, bh.x), std::max(hi.y, bh.y), std::max(hi.z, bh.z));
    }
    if (!any) lo = hi = origin;
    MeshAABB box;
    // Extents are stored relative to origin: a world span of 4 to 6 with origin 2 becomes 2 to 4.
    box.SetEightPoint(lo.x - origin.x, lo.y - origin.y, lo.z - origin.z, hi.x - origin.x, hi.y - origin.y,
                      hi.z - origin.z, origin);
    return box;
}

}  // namespace Tessor
