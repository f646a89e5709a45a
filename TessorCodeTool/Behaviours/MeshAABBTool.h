#pragma once
// Boxes around vertex lists and around groups of mesh holders.
#include <vector>

#include "Engine/Math/Vector3.h"
#include "TessorCodeTool/Behaviours/MeshAABB.h"

namespace engine {
class MeshFilter;
}

namespace Tessor {

// Measures the boxes around vertex lists and groups of mesh holders.
class MeshAABBTool {
public:
    // The smallest box around the points, measured from `origin`; points that
    // are not finite are left out, and no points give zero extents.
    static MeshAABB CalAABB(const std::vector<engine::Vector3>& vList, const engine::Vector3& origin);
    static MeshAABB CalAABB(const std::vector<engine::Vector3>& vList);
    // One box around every holder's mesh: each mesh's vertices as they are in
    // its own space, placed at its holder's world position (rotation and scale
    // are not applied). Holders without a readable mesh are left out with an
    // error line.
    static MeshAABB CalAABBAry(const std::vector<engine::MeshFilter*>& meshAry,
                               const engine::Vector3& origin);
};

}  // namespace Tessor
