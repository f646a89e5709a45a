#pragma once
// The navigation mesh: baked with Recast from triangles (given, or taken from a
// scene's static geometry) and queried through Detour. Up to 32 area types;
// area masks are 32-bit masks of areas (-1: all areas). Area 0 "Walkable",
// 1 "Not Walkable", 2 "Jump" are named; walkable areas cost 1 per unit unless set.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/Matrix4x4.h"
#include "Engine/Math/Vector3.h"

class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

// What a navigation query found: position, normal, distance, area.
struct NavMeshHit {
    Vector3 position;
    Vector3 normal;  // FindClosestEdge: points from the edge into the mesh; Raycast: the wall's normal
    float distance = 0.0f;
    int mask = 0;  // the area mask (1 << area) of the polygon found
    bool hit = false;
    // The mesh polygon the point lies on (SamplePosition, Locate), 0 for none: queries
    // given this hit start from that polygon without searching for it again. It is
    // tied to the mesh it came from; after a rebuild the point is searched for anew.
    std::uint64_t polygon = 0;
};

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

// A planned path: its corners and status.
class NavMeshPath {
public:
    const std::vector<Vector3>& corners() const { return corners_; }
    // For each corner, the areas (a mask of 1 << area) of the path's polygons it lies
    // on: the polygons before and after it along the path. A corner may touch further
    // polygons beside the path; those are not in the mask.
    const std::vector<int>& cornerAreaMasks() const { return cornerMasks_; }
    int GetCornersNonAlloc(std::vector<Vector3>& out) const {
        out = corners_;
        return static_cast<int>(corners_.size());
    }
    NavMeshPathStatus status() const { return status_; }
    void ClearCorners() {
        corners_.clear();
        cornerMasks_.clear();
        status_ = NavMeshPathStatus::PathInvalid;
    }

    // Internal.
    std::vector<Vector3> corners_;
    std::vector<int> cornerMasks_;
    NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
};

// The navigation mesh as triangles with their areas.
struct NavMeshTriangulation {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    std::vector<int> areas;  // one per triangle
};

// One piece of input geometry in world space.
struct NavMeshBuildSource {
    std::vector<Vector3> vertices;
    std::vector<int> indices;  // three per triangle
    int area = 0;
    Matrix4x4 transform = Matrix4x4::identity;
};

// The agent size and cell settings of a navigation bake.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentSlope = 45.0f;  // degrees
    float voxelSize = 0.1f;    // cell size; height cells are half of it
    float minRegionArea = 2.0f;
    bool collectRenderMeshes = true;  // MeshFilter + MeshRenderer
    bool collectColliders = true;     // static colliders
};

// The navigation mesh: baking and queries.
class NavMesh {
public:
    static constexpr int AllAreas = -1;

    // Replaces the mesh. False (after an error line) when nothing walkable came out.
    static bool Build(const std::vector<NavMeshBuildSource>& sources,
                      const NavMeshBuildSettings& settings = {});
    // Collects the static geometry of the loaded scenes and builds from it. Objects with a
    // NavMeshModifier use its area, or are skipped when it says ignoreFromBuild.
    static bool BuildFromScene(const NavMeshBuildSettings& settings = {});
    static std::vector<NavMeshBuildSource> CollectSources(const NavMeshBuildSettings& settings = {});
    // A flat rectangle from (x0, z0) to (x1, z1) at height y, facing up, of area `area`
    // (ground for a hand-built mesh: levels, tools, tests).
    static NavMeshBuildSource FlatQuad(float x0, float z0, float x1, float z1, int area = 0, float y = 0.0f);
    static void Clear();
    static bool HasMesh();

    // Nearest mesh point within maxDistance of `point`, on an area of `areaMask`.
    static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                               int areaMask);
    // Where a path or a raycast from `point` starts: the nearest mesh point (of
    // `areaMask`) at most 2 units away across and 4 up or down. Locating once and
    // passing the hit to several queries saves searching for it in each.
    static bool Locate(const Vector3& point, NavMeshHit& hit, int areaMask);
    // Walks straight from `from` toward `to` over the mesh. True when blocked: hit is where
    // it was blocked; false: hit is the end point.
    static bool Raycast(const Vector3& sourcePosition, const Vector3& targetPosition, NavMeshHit& hit,
                        int areaMask);
    // The same from a located point (a hit of Locate or SamplePosition; a hit without a
    // polygon, or with one not of `areaMask`, is located again from its position).
    static bool Raycast(const NavMeshHit& source, const Vector3& targetPosition, NavMeshHit& hit,
                        int areaMask);
    // Nearest boundary edge of the mesh to `point` (hit.normal points into the mesh).
    static bool FindClosestEdge(const Vector3& sourcePosition, NavMeshHit& hit, int areaMask);
    // True when a path (complete or partial) was found.
    static bool CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition, int areaMask,
                              NavMeshPath& path);
    // The same between located points (hits of Locate or SamplePosition, as for Raycast).
    static bool CalculatePath(const NavMeshHit& source, const NavMeshHit& target, int areaMask,
                              NavMeshPath& path);
    static NavMeshTriangulation CalculateTriangulation();

    // Detour's query object behind the mesh (null without one) and the filter for an
    // area mask, for tools and benchmarks that call Detour directly. The filter is
    // valid until the next query with another mask.
    static const dtNavMeshQuery* DetourQuery();
    static const dtQueryFilter& DetourFilter(int areaMask);

    // -1 for an unknown name.
    static int GetAreaFromName(const std::string& name);
    // Names an area (0..31).
    static void SetAreaName(int area, const std::string& name);
    static void SetAreaCost(int area, float cost);
    static float GetAreaCost(int area);
};

}  // namespace engine
