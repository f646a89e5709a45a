/*
 * Derives the corners, size and middle of a box from its extents.
 */
#include "TessorCodeTool/Behaviours/MeshAABB.h"

using engine::Vector3;

namespace Tessor {

// The extents are stored as given, so each minimum must not exceed its maximum. With x from -1 to
// 3 and origin x 10, the left corners lie at 9 while meshCenter.x is 1.
void MeshAABB::SetEightPoint(float x0, float y0, float z0, float x1, float y1, float z1,
                             const Vector3& origin) {
    minX = x0, minY = y0, minZ = z0, maxX = x1, maxY = y1, maxZ = z1;
    center = origin;
    bottomLeft = origin + Vector3(minX, minY, minZ);
    bottomRight = origin + Vector3(maxX, minY, minZ);
    bottomFrontLeft = origin + Vector3(minX, minY, maxZ);
    bottomFrontRight = origin + Vector3(maxX, minY, maxZ);
    upLeft = origin + Vector3(minX, maxY, minZ);
    upRight = origin + Vector3(maxX, maxY, minZ);
    upFrontLeft = origin + Vector3(minX, maxY, maxZ);
    upFrontRight = origin + Vector3(maxX, maxY, maxZ);
    size = Vector3(maxX - minX, maxY - minY, maxZ - minZ);
    meshCenter = Vector3((minX + maxX) / 2, (minY + maxY) / 2, (minZ + maxZ) / 2);
}

// Passing center as its own origin makes the assignment above harmless.
void MeshAABB::SetEightPoint(float x0, float y0, float z0, float x1, float y1, float z1) {
    SetEightPoint(x0, y0, z0, x1, y1, z1, center);
}

}  // namespace Tessor
