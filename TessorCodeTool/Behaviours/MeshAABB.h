#pragma once
// An axis-aligned box around a mesh or a group of meshes: extents measured
// from `center`, the eight corners, size and the middle of the extents.
// Corner names: bottom/up = min/max y, left/right = min/max x, Front = max z.
#include "Engine/Math/Vector3.h"

namespace Tessor {

// An axis-aligned box around meshes, with its extents, corners and size.
class MeshAABB {
public:
    float maxX = 0, minX = 0, maxY = 0, minY = 0, maxZ = 0, minZ = 0;
    engine::Vector3 bottomLeft, bottomRight, bottomFrontLeft, bottomFrontRight;
    engine::Vector3 upLeft, upRight, upFrontLeft, upFrontRight;
    // max - min per axis.
    engine::Vector3 size;
    engine::Vector3 center;
    // Middle of the extents, relative to center.
    engine::Vector3 meshCenter;

    float WorldMaxX() const { return maxX + center.x; }
    float WorldMinX() const { return minX + center.x; }
    float WorldMaxY() const { return maxY + center.y; }
    float WorldMinY() const { return minY + center.y; }
    float WorldMaxZ() const { return maxZ + center.z; }
    float WorldMinZ() const { return minZ + center.z; }

    void SetEightPoint(float minX, float minY, float minZ, float maxX, float maxY, float maxZ,
                       const engine::Vector3& origin);
    // Keeps the current center as origin.
    void SetEightPoint(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);
};

}  // namespace Tessor
