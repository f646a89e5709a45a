#include "TessorCode/Physics/NavPathControl.h"

#include <algorithm>
#include <cmath>

#include "TessorCode/Debug/VxDebug.h"
#include "TessorCode/Utility/FiniteCheck.h"

using namespace engine;

namespace Tessor {

namespace {
// The shared working lists, cleared at the start of every FindPath.
std::vector<Vector3> findPathPointList;
std::vector<Vector3> findPathToEnd;
std::vector<Vector3> findPathOnPath;
std::vector<Vector3> findPathFromStart;

Vector3 Flat(Vector3 v) {
    v.y = 0.0f;
    return v;
}

// How much further than its move from the edge a corner candidate may be
// from every edge: CornerFits moves it across by up to a millimetre, and the
// distances carry float rounding.
constexpr float kClearanceSlack = 2e-3f;
}  // namespace

Vector3 NavPathControl::GetSamplePosition(const Vector3& pos, float dis) {
    NavMeshHit hit;
    return NavMesh::SamplePosition(pos, hit, dis, kAllAreas) ? hit.position : pos;
}

bool NavPathControl::IsOnNavMesh(const Vector3& pos, float /*dist*/) {
    NavMeshHit hit;
    return NavMesh::SamplePosition(pos, hit, 3.0f, kAllAreas);
}

Vector3 NavPathControl::Raycast(const Vector3& startPos, const Vector3& endPos) {
    NavMeshHit hit;
    return NavMesh::Raycast(startPos, endPos, hit, kAllAreas) ? hit.position : endPos;
}

Vector3 NavPathControl::FindClosestEdge(const Vector3& pos) {
    NavMeshHit hit;
    return NavMesh::FindClosestEdge(pos, hit, kAllAreas) ? hit.position : pos;
}

Vector3 NavPathControl::ThreeCheck(const Vector3& startPos, const Vector3& endPos) {
    return GetSamplePosition(FindClosestEdge(Raycast(startPos, endPos)), 4.0f);
}

bool NavPathControl::PlanComplete(const Vector3& from, const Vector3& to, int mask, NavMeshPath& path) {
    path.ClearCorners();
    return NavMesh::CalculatePath(from, to, mask, path) && path.status() == NavMeshPathStatus::PathComplete;
}

bool NavPathControl::PlanComplete(const NavMeshHit& from, const NavMeshHit& to, int mask, NavMeshPath& path) {
    path.ClearCorners();
    return NavMesh::CalculatePath(from, to, mask, path) && path.status() == NavMeshPathStatus::PathComplete;
}

bool NavPathControl::NearRestricted(const NavMeshPath& path, size_t corner, const Vector3& onRestricted) {
    // A corner on a restricted polygon of the path, or within 0.5 of a point known to
    // lie on the restricted areas, is near them; otherwise a restricted polygon
    // beside the path may still lie within 0.5 of it.
    const std::vector<int>& masks = path.cornerAreaMasks();
    const Vector3& p = path.corners()[corner];
    if (corner < masks.size() && (masks[corner] & kRestrictedAreas)) return true;
    if (Vector3::Distance(p, onRestricted) <= 0.5f) return true;
    NavMeshHit hit;
    return NavMesh::SamplePosition(p, hit, 0.5f, kRestrictedAreas);
}

bool NavPathControl::CornerFits(const Vector3& before, Vector3& corner, const Vector3& after) {
    // Exactly on the mesh (no more than a millimetre away across, its height
    // taken from the mesh), and both legs walk straight over it unblocked.
    NavMeshHit on;
    if (!NavMesh::SamplePosition(corner, on, 0.5f, kAllAreas)) return false;
    if (Vector3::Distance(Flat(on.position), Flat(corner)) > 1e-3f) return false;
    NavMeshHit blocked;
    if (NavMesh::Raycast(before, on.position, blocked, kAllAreas)) return false;
    if (NavMesh::Raycast(on.position, after, blocked, kAllAreas)) return false;
    corner = on.position;
    return true;
}

void NavPathControl::KeepClearOfEdges(std::vector<Vector3>& corners, float radius, size_t keep) {
    if (!IsPositiveFinite(radius)) return;
    int count = static_cast<int>(corners.size());
    // Corners 1 .. count - 3, and none from `keep` on.
    const size_t upTo = std::min(static_cast<size_t>(std::max(count - 3, 0)), keep == 0 ? 0 : keep - 1);
    const int last = static_cast<int>(upTo);
    for (int i = 1; i <= last; ++i) {
        Vector3& corner = corners[static_cast<size_t>(i)];
        NavMeshHit hit;
        if (!NavMesh::FindClosestEdge(corner, hit, kAllAreas)) continue;
        // An edge point without a direction (a corner exactly on a vertex) gives no way out.
        if (!AllFinite(hit.normal) || hit.normal.sqrMagnitude() < 1e-6f) continue;
        if (hit.distance >= radius) continue;
        // The corner moves `radius` out from its edge where that place is on the
        // mesh and both its legs stay walkable; where the mesh is narrower (a
        // corridor less than twice the radius wide) a shorter move that leaves
        // the corner further from every edge than before is taken, or none.
        //
        // A candidate `radius * f` out from the edge point is no further than
        // that from the edge (its place on the mesh moves it across by a
        // millimetre at most), so once the best clearance so far is out of
        // reach of the remaining, shorter moves they are not tried: the
        // choice is the same.
        float bestClear = hit.distance;
        Vector3 best = corner;
        constexpr float kMoves[] = {1.0f, 0.75f, 0.5f, 0.25f};
        for (float f : kMoves) {
            if (bestClear + 1e-4f >= radius * f + kClearanceSlack) break;
            Vector3 candidate = hit.position + hit.normal * (radius * f);
            if (!CornerFits(corners[static_cast<size_t>(i - 1)], candidate,
                            corners[static_cast<size_t>(i + 1)]))
                continue;
            NavMeshHit edge;
            const float clear = NavMesh::FindClosestEdge(candidate, edge, kAllAreas) ? edge.distance : 0.0f;
            if (clear > bestClear + 1e-4f) {
                bestClear = clear;
                best = candidate;
            }
        }
        corner = best;
    }
}

int NavPathControl::FindNearestIndex(const std::vector<Vector3>* list, const Vector3& targetPos) {
    if (!list || list->empty()) return 0;
    int best = 0;
    float bestDistance = Vector3::Distance((*list)[0], targetPos);
    for (int i = 1; i < static_cast<int>(list->size()); ++i) {
        float d = Vector3::Distance((*list)[static_cast<size_t>(i)], targetPos);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

std::vector<Vector3> NavPathControl::FindPath(const Vector3& startPos, const Vector3& endPos, float radius) {
    findPathPointList.clear();
    findPathToEnd.clear();
    findPathOnPath.clear();
    findPathFromStart.clear();
    if (!AllFinite(startPos, endPos)) {
        VxDebug::LogError("NavPathControl.FindPath: the start or the goal is not a finite point");
        return {};
    }
    NavMeshPath path;

    // A direct path over the restricted areas, or a straight line over all of them.
    // A path of two corners is a straight walk, so where the straight walk is
    // blocked the plan over all areas is not needed to know it is no line.
    if (PlanComplete(startPos, endPos, kRestrictedAreas, path) && path.corners().size() >= 2)
        return path.corners();
    // The start and the goal over all areas, located once for every query below.
    NavMeshHit start, end;
    NavMesh::Locate(startPos, start, kAllAreas);
    NavMesh::Locate(endPos, end, kAllAreas);
    NavMeshHit straight;
    if (!NavMesh::Raycast(start, endPos, straight, kAllAreas) && PlanComplete(start, end, kAllAreas, path) &&
        path.corners().size() == 2)
        return path.corners();

    NavMeshHit hitS, hitE;
    bool sampled = NavMesh::SamplePosition(startPos, hitS, 100.0f, kRestrictedAreas) &&
                   NavMesh::SamplePosition(endPos, hitE, 100.0f, kRestrictedAreas);
    bool composed = false;
    if (sampled) {
        Vector3 u = Flat(hitS.position - startPos);
        Vector3 v = Flat(endPos - hitE.position);
        NavMeshHit walk;
        // The restricted areas lie back the way one came, and their points nearest to
        // the start and to the goal are joined by one straight stretch of them: going
        // by them is a detour. (The straight stretch is checked between the two sampled
        // points; from the start itself, which lies off those areas, it never holds.)
        bool detour = u.sqrMagnitude() > 0.0f && v.sqrMagnitude() > 0.0f && Vector3::Angle(u, v) > 120.0f &&
                      !NavMesh::Raycast(hitS, hitE.position, walk, kRestrictedAreas);
        if (detour) {
            VxDebug::Log("Jumpto4");
        } else {
            composed = true;
            // Leg to the end: leave the restricted areas where the corners stop lying on them.
            NavMeshPath toEnd;
            NavMeshHit leaveAt, joinAt;
            NavMesh::Locate(hitE.position, leaveAt, kAllAreas);
            if (!PlanComplete(leaveAt, end, kAllAreas, toEnd)) composed = false;
            std::vector<Vector3> corners = toEnd.corners();
            if (composed && corners.size() > 1) {
                size_t m = 0;
                for (size_t i = 1; i < corners.size() && NearRestricted(toEnd, i, hitE.position); ++i) m = i;
                KeepClearOfEdges(corners, radius);
                findPathToEnd.assign(corners.begin() + static_cast<std::ptrdiff_t>(m + 1), corners.end());
            }

            // Leg from the start: up to where the corners begin to lie on the restricted areas.
            NavMeshPath fromStart;
            if (composed) NavMesh::Locate(hitS.position, joinAt, kAllAreas);
            if (composed && !PlanComplete(start, joinAt, kAllAreas, fromStart)) composed = false;
            corners = fromStart.corners();
            if (composed && !corners.empty()) {
                size_t n = corners.size() - 1;
                if (corners.size() > 1)
                    for (size_t i = corners.size() - 1; i >= 1 && NearRestricted(fromStart, i, hitS.position);
                         --i)
                        n = i;
                KeepClearOfEdges(corners, radius, n);
                findPathFromStart.assign(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(n));
            }

            // Along the restricted areas.
            NavMeshPath onPath;
            if (composed && !PlanComplete(hitS, hitE, kRestrictedAreas, onPath)) composed = false;
            if (composed) {
                findPathOnPath = onPath.corners();
                if (!findPathToEnd.empty()) {
                    int k = FindNearestIndex(&findPathOnPath, findPathToEnd.front());
                    findPathOnPath.resize(static_cast<size_t>(k) + 1);
                }
                if (!findPathFromStart.empty()) {
                    int k = FindNearestIndex(&findPathOnPath, findPathFromStart.back());
                    findPathOnPath.erase(findPathOnPath.begin(), findPathOnPath.begin() + k);
                }
                findPathPointList = findPathFromStart;
                findPathPointList.insert(findPathPointList.end(), findPathOnPath.begin(),
                                         findPathOnPath.end());
                findPathPointList.insert(findPathPointList.end(), findPathToEnd.begin(), findPathToEnd.end());
                return findPathPointList;
            }
            findPathToEnd.clear();
            findPathFromStart.clear();
            findPathOnPath.clear();
        }
    }

    // Over all areas.
    if (!PlanComplete(start, end, kAllAreas, path)) return {};
    std::vector<Vector3> corners = path.corners();
    if (corners.size() > 1) KeepClearOfEdges(corners, radius);
    return corners;
}

bool NavPathControl::CheckPath(const std::vector<Vector3>& path, const Vector3& position) {
    if (path.empty()) {
        VxDebug::LogError("NavPathControl.CheckPath: the path is empty");
        return false;
    }
    Vector3 from = position;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        if (!PlanComplete(from, path[i], kInstanceAreas, mPath)) return false;
        from = path[i];
    }
    return true;
}

std::optional<std::vector<Vector3>> NavPathControl::FindPathPosition(const Vector3& target,
                                                                     const Vector3& position) {
    if (!PlanComplete(position, target, kInstanceAreas, mPath)) return std::nullopt;
    return mPath.corners();
}

}  // namespace Tessor
