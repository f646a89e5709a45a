#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Engine/Navigation/NavMesh.h"
#include "Engine/Navigation/NavMeshState.h"

// The queries through Detour: nearest points, raycasts, edges, paths and the
// mesh's triangles.

namespace engine {

namespace {

const dtQueryFilter& Filter(int areaMask) { return NavState().Filter(areaMask); }

const float kExtents[3] = {2.0f, 4.0f, 2.0f};

bool Nearest(const Vector3& p, const dtQueryFilter& f, const float* ext, dtPolyRef& ref, float* out) {
    if (!NavState().query) return false;
    float pos[3] = {p.x, p.y, p.z};
    dtStatus st = NavState().query->findNearestPoly(pos, ext, &f, &ref, out);
    return dtStatusSucceed(st) && ref != 0;
}

// The polygons Detour's queryPolygons finds in the box (the same ones, in the
// same order), walked here for a mesh of one tile without Detour's batching.
// False when Detour must do it (several tiles, no bounding-volume tree).
bool CollectPolys(const float* c, const float* ext, const dtQueryFilter& f, dtPolyRef* polys, int& n,
                  int maxPolys) {
    const dtNavMesh* mesh = NavState().mesh;
    const dtMeshTile* tile = nullptr;
    for (int t = 0; t < mesh->getMaxTiles(); ++t) {
        const dtMeshTile* k = mesh->getTile(t);
        if (!k || !k->header) continue;
        if (tile) return false;
        tile = k;
    }
    if (!tile || !tile->bvTree) return false;
    const dtMeshHeader& h = *tile->header;
    n = 0;
    float lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        lo[a] = c[a] - ext[a];
        hi[a] = c[a] + ext[a];
    }
    // Detour looks only in the tiles the box's corners fall in.
    int x0, z0, x1, z1;
    mesh->calcTileLoc(lo, &x0, &z0);
    mesh->calcTileLoc(hi, &x1, &z1);
    if (h.x < x0 || h.x > x1 || h.y < z0 || h.y > z1) return true;
    const float qfac = h.bvQuantFactor;
    unsigned short qmin[3], qmax[3];
    for (int a = 0; a < 3; ++a) {
        float l = std::clamp(lo[a], h.bmin[a], h.bmax[a]) - h.bmin[a];
        float u = std::clamp(hi[a], h.bmin[a], h.bmax[a]) - h.bmin[a];
        qmin[a] = static_cast<unsigned short>(static_cast<unsigned short>(qfac * l) & 0xfffe);
        qmax[a] = static_cast<unsigned short>(static_cast<unsigned short>(qfac * u + 1) | 1);
    }
    const dtPolyRef base = mesh->getPolyRefBase(tile);
    const unsigned short include = f.getIncludeFlags(), exclude = f.getExcludeFlags();
    const dtBVNode* node = tile->bvTree;
    const dtBVNode* end = tile->bvTree + h.bvNodeCount;
    while (node < end) {
        bool overlap = !(qmin[0] > node->bmax[0] || qmax[0] < node->bmin[0] || qmin[1] > node->bmax[1] ||
                         qmax[1] < node->bmin[1] || qmin[2] > node->bmax[2] || qmax[2] < node->bmin[2]);
        bool leaf = node->i >= 0;
        if (leaf && overlap) {
            const dtPoly& poly = tile->polys[node->i];
            if ((poly.flags & include) && !(poly.flags & exclude)) {
                if (n == maxPolys) return false;
                polys[n++] = base | static_cast<dtPolyRef>(node->i);
            }
        }
        node += overlap || leaf ? 1 : -node->i;
    }
    return true;
}

// The same polygon and point as Detour's findNearestPoly (a point over a polygon
// and within climb height of it counts as on it; of equally near polygons the
// first found wins), with fewer polygons measured: they are taken nearest outline
// first, and once the outline across lies farther than the best so far no later
// polygon can be nearer.
bool NearestPruned(const Vector3& p, const dtQueryFilter& f, const float* ext, dtPolyRef& ref, float* out) {
    if (!NavState().query) return false;
    constexpr int kMaxPolys = 512;
    dtPolyRef polys[kMaxPolys];
    int n = 0;
    const float c[3] = {p.x, p.y, p.z};
    if (!CollectPolys(c, ext, f, polys, n, kMaxPolys)) return Nearest(p, f, ext, ref, out);
    struct Candidate {
        float bound;  // no point of the polygon is nearer (squared)
        int index;    // the order found, which settles ties
        const dtMeshTile* tile;
    };
    std::array<Candidate, kMaxPolys> candidates;
    for (int i = 0; i < n; ++i) {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        NavState().mesh->getTileAndPolyByRefUnsafe(polys[i], &tile, &poly);
        // Squared distance across to the polygon's outline (0 inside), made a little
        // smaller so that rounding never lets it exceed Detour's own measure.
        bool inside = false;
        float d2 = std::numeric_limits<float>::max();
        for (int k = 0, j = poly->vertCount - 1; k < poly->vertCount; j = k++) {
            const float* a = &tile->verts[poly->verts[j] * 3];
            const float* b = &tile->verts[poly->verts[k] * 3];
            if (((b[2] > c[2]) != (a[2] > c[2])) &&
                (c[0] < (a[0] - b[0]) * (c[2] - b[2]) / (a[2] - b[2]) + b[0]))
                inside = !inside;
            float ex = b[0] - a[0], ez = b[2] - a[2], len2 = ex * ex + ez * ez;
            float t =
                len2 > 0 ? std::clamp(((c[0] - a[0]) * ex + (c[2] - a[2]) * ez) / len2, 0.0f, 1.0f) : 0.0f;
            float px = a[0] + ex * t - c[0], pz = a[2] + ez * t - c[2];
            d2 = std::min(d2, px * px + pz * pz);
        }
        float bound = inside ? 0.0f : std::max(0.0f, d2 * (1.0f - 1e-4f) - 1e-4f);
        candidates[static_cast<size_t>(i)] = {bound, i, tile};
    }
    std::sort(candidates.begin(), candidates.begin() + n, [](const Candidate& a, const Candidate& b) {
        return a.bound < b.bound || (a.bound == b.bound && a.index < b.index);
    });
    float best = std::numeric_limits<float>::max();
    int bestIndex = n;
    for (int i = 0; i < n; ++i) {
        const Candidate& k = candidates[static_cast<size_t>(i)];
        if (k.bound > best) break;
        if (k.bound == best && k.index > bestIndex) continue;
        float q[3];
        bool over = false;
        NavState().query->closestPointOnPoly(polys[k.index], c, q, &over);
        float diff[3] = {c[0] - q[0], c[1] - q[1], c[2] - q[2]};
        float d;
        if (over) {
            d = std::fabs(diff[1]) - k.tile->header->walkableClimb;
            d = d > 0 ? d * d : 0;
        } else {
            d = diff[0] * diff[0] + diff[1] * diff[1] + diff[2] * diff[2];
        }
        if (d < best || (d == best && k.index < bestIndex)) {
            best = d;
            bestIndex = k.index;
            out[0] = q[0];
            out[1] = q[1];
            out[2] = q[2];
        }
    }
    ref = bestIndex < n ? polys[bestIndex] : 0;
    return ref != 0;
}

Vector3 V(const float* f) { return {f[0], f[1], f[2]}; }

static_assert(sizeof(dtPolyRef) == 4, "a hit's polygon holds the build count and a 32-bit polygon reference");

std::uint64_t Handle(dtPolyRef ref) {
    return (static_cast<std::uint64_t>(NavState().generation) << 32) | ref;
}

int AreaMaskOf(dtPolyRef ref) {
    unsigned char area = 0;
    if (!ref || dtStatusFailed(NavState().mesh->getPolyArea(ref, &area)) || area == 0) return 0;
    return 1 << ((area - 1) & 31);
}

// The start of a query from a located point: its polygon when the hit has one of
// this mesh that passes the filter, or else the nearest polygon to its position.
bool Start(const NavMeshHit& h, const dtQueryFilter& f, dtPolyRef& ref, float* pos) {
    dtPolyRef own = static_cast<dtPolyRef>(h.polygon & 0xffffffffu);
    if (own && (h.polygon >> 32) == NavState().generation && NavState().query->isValidPolyRef(own, &f)) {
        ref = own;
        pos[0] = h.position.x;
        pos[1] = h.position.y;
        pos[2] = h.position.z;
        return true;
    }
    return NearestPruned(h.position, f, kExtents, ref, pos);
}

}  // namespace

bool NavMesh::SamplePosition(const Vector3& p, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit{};
    if (!NavState().query || !(maxDistance > 0)) return false;
    const dtQueryFilter& f = Filter(areaMask);
    // Search boxes that grow (by 8) up to maxDistance: a point found within a box's
    // half size is the nearest (every nearer polygon reaches into that box), and
    // the small boxes touch far fewer polygons than one large one. Within a box
    // only the polygons whose outline could be nearer are measured.
    dtPolyRef ref = 0;
    float out[3];
    Vector3 q;
    float d = 0.0f;
    for (float e = std::min(2.0f, maxDistance);; e = std::min(e * 8.0f, maxDistance)) {
        float ext[3] = {e, e, e};
        if (NearestPruned(p, f, ext, ref, out)) {
            q = V(out);
            d = Vector3::Distance(p, q);
            if (d <= e) break;
        }
        if (e >= maxDistance) {
            if (!ref) return false;
            break;
        }
    }
    if (!ref || d > maxDistance) return false;
    hit.position = q;
    hit.distance = d;
    hit.normal = Vector3::up;
    hit.mask = AreaMaskOf(ref);
    hit.hit = true;
    hit.polygon = Handle(ref);
    return true;
}

bool NavMesh::Locate(const Vector3& point, NavMeshHit& hit, int areaMask) {
    hit = NavMeshHit{};
    hit.position = point;
    if (!NavState().query) return false;
    dtPolyRef ref;
    float out[3];
    if (!NearestPruned(point, Filter(areaMask), kExtents, ref, out)) return false;
    hit.position = V(out);
    hit.distance = Vector3::Distance(point, hit.position);
    hit.normal = Vector3::up;
    hit.mask = AreaMaskOf(ref);
    hit.hit = true;
    hit.polygon = Handle(ref);
    return true;
}

bool NavMesh::Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit, int areaMask) {
    NavMeshHit source;
    source.position = from;
    return Raycast(source, to, hit, areaMask);
}

bool NavMesh::Raycast(const NavMeshHit& source, const Vector3& to, NavMeshHit& hit, int areaMask) {
    const Vector3 from = source.position;
    hit = NavMeshHit{};
    if (!NavState().query) return false;
    const dtQueryFilter& f = Filter(areaMask);
    dtPolyRef start;
    float sp[3];
    if (!Start(source, f, start, sp)) {
        hit.position = from;
        hit.hit = true;
        return true;
    }
    float ep[3] = {to.x, to.y, to.z};
    float t = 0, normal[3] = {0, 0, 0};
    dtPolyRef path[256];
    int n = 0;
    NavState().query->raycast(start, sp, ep, &f, &t, normal, path, &n, 256);
    if (t > 1.0f) {  // reached the end
        hit.position = to;
        hit.distance = Vector3::Distance(V(sp), to);
        return false;
    }
    Vector3 s = V(sp);
    hit.position = s + (to - s) * t;
    hit.normal = V(normal);
    hit.distance = Vector3::Distance(s, hit.position);
    hit.hit = true;
    return true;
}

namespace {
// Sum of the inward normals (in x-z) of the boundary segments passing through
// `p`, over the polygons touching it; false when none is found.
bool WallNormalAt(dtPolyRef ref, const float* p, const dtQueryFilter& f, Vector3& out) {
    constexpr int kMaxPolys = 16, kMaxSegs = 32;
    dtPolyRef polys[kMaxPolys];
    int np = 0;
    if (dtStatusFailed(NavState().query->findPolysAroundCircle(ref, p, 0.05f, &f, polys, nullptr, nullptr,
                                                               &np, kMaxPolys)))
        return false;
    Vector3 sum;
    const Vector3 at = V(p);
    for (int i = 0; i < np; ++i) {
        float segs[kMaxSegs * 6];
        dtPolyRef segRefs[kMaxSegs];
        int ns = 0;
        if (dtStatusFailed(NavState().query->getPolyWallSegments(polys[i], &f, segs, segRefs, &ns, kMaxSegs)))
            continue;
        // The polygon's centre tells which side of a segment is inside.
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (dtStatusFailed(NavState().mesh->getTileAndPolyByRef(polys[i], &tile, &poly))) continue;
        Vector3 centre;
        for (int v = 0; v < poly->vertCount; ++v) centre += V(&tile->verts[poly->verts[v] * 3]);
        centre = centre / static_cast<float>(std::max<int>(poly->vertCount, 1));
        for (int s = 0; s < ns; ++s) {
            if (segRefs[s] != 0) continue;  // a link to a neighbour, not a wall
            Vector3 a = V(segs + s * 6), b = V(segs + s * 6 + 3);
            Vector3 ab = b - a;
            float len2 = ab.x * ab.x + ab.z * ab.z;
            if (len2 < 1e-12f) continue;
            float t = std::clamp(((at.x - a.x) * ab.x + (at.z - a.z) * ab.z) / len2, 0.0f, 1.0f);
            float dx = a.x + ab.x * t - at.x, dz = a.z + ab.z * t - at.z;
            if (dx * dx + dz * dz > 1e-4f) continue;
            Vector3 normal(-ab.z, 0, ab.x);
            Vector3 mid = (a + b) * 0.5f;
            if ((centre.x - mid.x) * normal.x + (centre.z - mid.z) * normal.z < 0) normal = normal * -1.0f;
            sum += normal.normalized();
        }
    }
    if (sum.sqrMagnitude() < 1e-12f) return false;
    out = sum.normalized();
    return true;
}
}  // namespace

bool NavMesh::FindClosestEdge(const Vector3& p, NavMeshHit& hit, int areaMask) {
    hit = NavMeshHit{};
    if (!NavState().query) return false;
    const dtQueryFilter& f = Filter(areaMask);
    dtPolyRef ref;
    float c[3];
    if (!NearestPruned(p, f, kExtents, ref, c)) return false;
    float dist = 0, pos[3], n[3];
    if (dtStatusFailed(NavState().query->findDistanceToWall(ref, c, 1000.0f, &f, &dist, pos, n)))
        return false;
    hit.position = V(pos);
    hit.normal = V(n);  // from the wall toward the query point: into the mesh
    hit.distance = dist;
    // On the wall itself (a path corner) there is no direction from the wall to
    // the point: take the inward normal of the wall segments through it instead.
    if (!std::isfinite(hit.normal.x) || !std::isfinite(hit.normal.y) || !std::isfinite(hit.normal.z) ||
        hit.normal.sqrMagnitude() < 1e-12f) {
        Vector3 inward;
        if (!WallNormalAt(ref, pos, f, inward)) {
            hit = NavMeshHit{};
            return false;
        }
        hit.normal = inward;
    }
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, int areaMask, NavMeshPath& path) {
    NavMeshHit source, target;
    source.position = from;
    target.position = to;
    return CalculatePath(source, target, areaMask, path);
}

bool NavMesh::CalculatePath(const NavMeshHit& source, const NavMeshHit& target, int areaMask,
                            NavMeshPath& path) {
    path.ClearCorners();
    if (!NavState().query) return false;
    const dtQueryFilter& f = Filter(areaMask);
    dtPolyRef a, b;
    float sp[3], ep[3];
    if (!Start(source, f, a, sp) || !Start(target, f, b, ep)) return false;
    constexpr int kMaxPolys = 512, kMaxCorners = 256;
    dtPolyRef polys[kMaxPolys];
    int np = 0;
    dtStatus st = NavState().query->findPath(a, b, sp, ep, &f, polys, &np, kMaxPolys);
    if (dtStatusFailed(st) || np == 0) return false;
    float endPos[3] = {ep[0], ep[1], ep[2]};
    bool partial = polys[np - 1] != b;
    if (partial) NavState().query->closestPointOnPoly(polys[np - 1], ep, endPos, nullptr);
    float straight[kMaxCorners * 3];
    dtPolyRef refs[kMaxCorners];
    int ns = 0;
    NavState().query->findStraightPath(sp, endPos, polys, np, straight, nullptr, refs, &ns, kMaxCorners);
    path.corners_.reserve(static_cast<size_t>(ns));
    path.cornerMasks_.reserve(static_cast<size_t>(ns));
    // A corner's reference is the polygon entered there: the corner lies on the
    // portal between that polygon and the one before it along the path. The start
    // lies on the first polygon, the end (no reference) on the last.
    int at = 0;
    for (int i = 0; i < ns; ++i) {
        path.corners_.push_back(V(straight + 3 * i));
        int mask = 0;
        if (!refs[i]) {
            mask = AreaMaskOf(polys[np - 1]);
        } else {
            int k = at;
            while (k < np && polys[k] != refs[i]) ++k;
            if (k < np) {
                at = k;
                mask = AreaMaskOf(polys[k]) | (k > 0 ? AreaMaskOf(polys[k - 1]) : 0);
            }
        }
        path.cornerMasks_.push_back(mask);
    }
    path.status_ = partial || dtStatusDetail(st, DT_PARTIAL_RESULT) ? NavMeshPathStatus::PathPartial
                                                                    : NavMeshPathStatus::PathComplete;
    return ns > 0;
}

const dtNavMeshQuery* NavMesh::DetourQuery() { return NavState().query; }
const dtQueryFilter& NavMesh::DetourFilter(int areaMask) { return Filter(areaMask); }

NavMeshTriangulation NavMesh::CalculateTriangulation() {
    NavMeshTriangulation out;
    const dtNavMesh* m = NavState().mesh;
    if (!m) return out;
    for (int t = 0; t < m->getMaxTiles(); ++t) {
        const dtMeshTile* tile = m->getTile(t);
        if (!tile || !tile->header) continue;
        int base = static_cast<int>(out.vertices.size());
        for (int i = 0; i < tile->header->vertCount; ++i) out.vertices.push_back(V(tile->verts + 3 * i));
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& p = tile->polys[i];
            if (p.getType() != DT_POLYTYPE_GROUND) continue;
            for (int k = 2; k < p.vertCount; ++k) {
                out.indices.insert(out.indices.end(),
                                   {base + p.verts[0], base + p.verts[k - 1], base + p.verts[k]});
                out.areas.push_back(p.getArea() ? p.getArea() - 1 : 0);
            }
        }
    }
    return out;
}

}  // namespace engine
