#pragma once
// Walking paths over the navigation mesh that prefer restricted areas (roads,
// corridors: areas 1, 2 and 4, the mask 22). When the start and the goal lie
// off them, FindPath composes three legs: onto the restricted areas, along
// them, and off them to the goal. Path corners are kept a radius away from the
// mesh's edges. Only complete paths count: a partial path is no path.
#include <optional>
#include <vector>

#include "Engine/Math/Vector3.h"
#include "Engine/Navigation/NavMesh.h"

namespace Tessor {

// Walking paths over the navigation mesh that prefer roads and corridors.
class NavPathControl {
public:
    static constexpr int kAllAreas = -1;
    static constexpr int kRestrictedAreas = 22;  // areas 1, 2 and 4
    static constexpr int kInstanceAreas = 255;   // areas 0 to 7

    NavPathControl() = default;

    // The nearest mesh point within `dis` of `pos`, or `pos` when there is none.
    static engine::Vector3 GetSamplePosition(const engine::Vector3& pos, float dis);
    // Whether a mesh point lies within 3 units of `pos` (`dist` is not used: the
    // search distance is always 3).
    static bool IsOnNavMesh(const engine::Vector3& pos, float dist);
    // Where a straight walk from startPos toward endPos is blocked, or endPos.
    static engine::Vector3 Raycast(const engine::Vector3& startPos, const engine::Vector3& endPos);
    // The nearest mesh edge point to `pos`, or `pos` when there is none.
    static engine::Vector3 FindClosestEdge(const engine::Vector3& pos);
    // GetSamplePosition(FindClosestEdge(Raycast(startPos, endPos)), 4).
    static engine::Vector3 ThreeCheck(const engine::Vector3& startPos, const engine::Vector3& endPos);
    // The corners of a path from startPos to endPos, preferring the restricted
    // areas, with corners kept `radius` from the edges. Empty when there is no
    // complete path. Uses shared working lists: not reentrant.
    static std::vector<engine::Vector3> FindPath(const engine::Vector3& startPos,
                                                 const engine::Vector3& endPos, float radius);
    // Index of the point nearest to targetPos (the earliest on ties); 0 for an empty list.
    static int FindNearestIndex(const std::vector<engine::Vector3>* list, const engine::Vector3& targetPos);

    // Whether every leg from `position` to path[0], then path[i] to path[i + 1], up to the
    // leg ending at the second-to-last point, has a complete path (areas 0 to 7).
    bool CheckPath(const std::vector<engine::Vector3>& path, const engine::Vector3& position);
    // The corners of a complete path from position to target (areas 0 to 7), or none.
    std::optional<std::vector<engine::Vector3>> FindPathPosition(const engine::Vector3& target,
                                                                 const engine::Vector3& position);
    void ResetInfo() { mPath.ClearCorners(); }
    void UnInit() { mPath.ClearCorners(); }

    engine::NavMeshPath mPath;
    engine::Vector3 mEndPos;

    // Moves corners 1 .. count - 3 (the first and the last two stay) that lie closer
    // than `radius` to a mesh edge to the edge point + the edge's normal x radius,
    // where that place is on the mesh and both legs stay walkable; in a passage
    // too narrow for that, to the place of a shorter move that is furthest from
    // every edge, or not at all.
    // Only the corners before `keep` are moved (a caller keeping only those):
    // each corner's move depends on the ones before it alone, so those come out
    // the same.
    static void KeepClearOfEdges(std::vector<engine::Vector3>& corners, float radius,
                                 size_t keep = static_cast<size_t>(-1));
    // Whether `corner` lies on the mesh with straight, unblocked legs from
    // `before` and to `after`; on success it takes the mesh's height there.
    static bool CornerFits(const engine::Vector3& before, engine::Vector3& corner,
                           const engine::Vector3& after);

private:
    // Whether corner `corner` of `path` lies within 0.5 of the restricted areas
    // (`onRestricted` is a point known to lie on them).
    static bool NearRestricted(const engine::NavMeshPath& path, size_t corner,
                               const engine::Vector3& onRestricted);
    static bool PlanComplete(const engine::Vector3& from, const engine::Vector3& to, int mask,
                             engine::NavMeshPath& path);
    static bool PlanComplete(const engine::NavMeshHit& from, const engine::NavMeshHit& to, int mask,
                             engine::NavMeshPath& path);
};

}  // namespace Tessor
