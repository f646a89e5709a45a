// Queries that carry what they found into later ones: located points, the areas of
// a path's corners, area masks above 15, and the nearest search of SamplePosition.
#include <algorithm>
#include <cmath>
#include <random>

#include "Engine/Navigation/NavMesh.h"
#include "Tests/Support/EngineTest.h"

namespace engine::test {

namespace {
NavMeshBuildSource QuadInNavMeshQueryTest(float x0, float z0, float x1, float z1, int area) {
    return NavMesh::FlatQuad(x0, z0, x1, z1, area);
}

// Distance across from p to the triangle (0 inside).
float DistanceToTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    auto cross = [](const Vector3& o, const Vector3& u, const Vector3& v) {
        return (u.x - o.x) * (v.z - o.z) - (u.z - o.z) * (v.x - o.x);
    };
    float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    if (!(neg && pos)) return 0.0f;
    auto seg = [&](const Vector3& u, const Vector3& v) {
        float ex = v.x - u.x, ez = v.z - u.z;
        float t = std::clamp(((p.x - u.x) * ex + (p.z - u.z) * ez) / (ex * ex + ez * ez), 0.0f, 1.0f);
        return std::hypot(u.x + ex * t - p.x, u.z + ez * t - p.z);
    };
    return std::min({seg(a, b), seg(b, c), seg(c, a)});
}
}  // namespace

class NavMeshQueryTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        NavMesh::Clear();
    }
    void TearDown() override {
        NavMesh::Clear();
        EngineTest::TearDown();
    }
};

TEST_F(NavMeshQueryTest, AreasAboveFifteenAreToldApartWhateverMaskCameBefore) {
    ASSERT_TRUE(
        NavMesh::Build({QuadInNavMeshQueryTest(0, 0, 10, 10, 16), QuadInNavMeshQueryTest(10, 0, 20, 10, 20),
                        QuadInNavMeshQueryTest(20, 0, 30, 10, 3)}));
    // Masks that take some of the areas 16 and 20 and leave the other, in turn with
    // masks that take both or neither.
    struct Case {
        Vector3 at;
        int mask;
        int found;  // the mask of the area found, 0 for none
    } cases[] = {
        {{5, 0, 5}, 1 << 16, 1 << 16},
        {{15, 0, 5}, 1 << 16, 0},
        {{15, 0, 5}, -1, 1 << 20},
        {{15, 0, 5}, 1 << 20, 1 << 20},
        {{25, 0, 5}, 1 << 20, 0},
        {{25, 0, 5}, 1 << 3, 1 << 3},
        {{5, 0, 5}, 1 << 20, 0},
        {{5, 0, 5}, 1 << 3, 0},
        {{5, 0, 5}, (1 << 16) | 1, 1 << 16},
        {{15, 0, 5}, 1 << 3, 0},
        {{15, 0, 5}, ~(1 << 16), 1 << 20},
    };
    for (const Case& c : cases) {
        NavMeshHit hit;
        bool found = NavMesh::SamplePosition(c.at, hit, 0.5f, c.mask);
        EXPECT_EQ(found, c.found != 0) << c.at.x << " mask " << c.mask;
        if (found) {
            EXPECT_EQ(hit.mask, c.found) << c.at.x << " mask " << c.mask;
        }
    }
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({5, 0, 5}, {25, 0, 5}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    EXPECT_FALSE(NavMesh::CalculatePath({5, 0, 5}, {25, 0, 5}, (1 << 16) | (1 << 3), path) &&
                 path.status() == NavMeshPathStatus::PathComplete);
}

TEST_F(NavMeshQueryTest, CornersCarryTheAreasOfThePolygonsTheyLieOn) {
    // Two fields (areas 0 and 3) joined only by a road (area 4): the walk from one
    // field to the other turns on the road at both of the gap's corners.
    ASSERT_TRUE(NavMesh::Build({QuadInNavMeshQueryTest(-10, -10, -2, -2, 0),
                                QuadInNavMeshQueryTest(-2, -10, 2, 10, 4),
                                QuadInNavMeshQueryTest(-10, 2, -2, 10, 3)}));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-6, 0, -6}, {-6, 0, 6}, NavMesh::AllAreas, path));
    ASSERT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    const auto& masks = path.cornerAreaMasks();
    ASSERT_EQ(masks.size(), path.corners().size());
    ASSERT_GE(masks.size(), 3u);
    EXPECT_EQ(masks.front(), 1 << 0);
    EXPECT_EQ(masks.back(), 1 << 3);
    for (size_t i = 1; i + 1 < masks.size(); ++i) EXPECT_TRUE(masks[i] & (1 << 4)) << "corner " << i;
    path.ClearCorners();
    EXPECT_TRUE(path.cornerAreaMasks().empty());
}

TEST_F(NavMeshQueryTest, LocatedPointsPlanLikeThePointsAndAreLocatedAgainWhenTheirPolygonCannotServe) {
    ASSERT_TRUE(NavMesh::Build(
        {QuadInNavMeshQueryTest(-10, -10, 0, 10, 0), QuadInNavMeshQueryTest(0, -10, 10, 10, 3)}));
    const Vector3 a{-6, 1, -3}, b{6, 1, 4};
    NavMeshHit from, to;
    ASSERT_TRUE(NavMesh::Locate(a, from, NavMesh::AllAreas));
    ASSERT_TRUE(NavMesh::Locate(b, to, NavMesh::AllAreas));
    EXPECT_NE(from.polygon, 0u);
    EXPECT_NEAR(from.position.x, a.x, 1e-3f);
    EXPECT_LT(std::fabs(from.position.y), 0.5f);
    NavMeshPath byHits, byPoints;
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, byHits));
    ASSERT_TRUE(NavMesh::CalculatePath(a, b, NavMesh::AllAreas, byPoints));
    ASSERT_EQ(byHits.corners().size(), byPoints.corners().size());
    for (size_t i = 0; i < byHits.corners().size(); ++i)
        EXPECT_LT(Vector3::Distance(byHits.corners()[i], byPoints.corners()[i]), 1e-4f);

    // A polygon outside the mask: the point is located again on the mask's areas.
    NavMeshHit onArea0;
    ASSERT_TRUE(NavMesh::Locate({-1, 0, 0}, onArea0, NavMesh::AllAreas));
    ASSERT_EQ(onArea0.mask, 1 << 0);
    NavMeshPath onArea3;
    ASSERT_TRUE(NavMesh::CalculatePath(onArea0, to, 1 << 3, onArea3));
    EXPECT_GT(onArea3.corners().front().x, -0.05f);

    // A hit of an earlier mesh: its polygon means nothing now, and its point lies off
    // the new mesh.
    ASSERT_TRUE(NavMesh::Build({QuadInNavMeshQueryTest(50, 50, 70, 70, 0)}));
    NavMeshHit there;
    ASSERT_TRUE(NavMesh::Locate({60, 0, 60}, there, NavMesh::AllAreas));
    NavMeshPath stale;
    EXPECT_FALSE(NavMesh::CalculatePath(from, there, NavMesh::AllAreas, stale));
    NavMeshHit blocked;
    EXPECT_TRUE(NavMesh::Raycast(from, {60, 0, 60}, blocked, NavMesh::AllAreas));
    EXPECT_LT(Vector3::Distance(blocked.position, from.position), 1e-4f);
}

TEST_F(NavMeshQueryTest, SamplePositionFindsTheNearestPointOfTheMask) {
    // A road (area 4) beside fields with holes: long road polygons whose bounds
    // overlap, so that the nearest one is not the first met; and a raised road
    // platform, so that the nearest across is not always the nearest.
    NavMeshBuildSettings settings;
    settings.voxelSize = 0.2f;
    ASSERT_TRUE(NavMesh::Build(
        {QuadInNavMeshQueryTest(-2, -20, 2, 20, 4), QuadInNavMeshQueryTest(-20, -20, -16, 20, 0),
         QuadInNavMeshQueryTest(-5, -20, -2, 20, 0), QuadInNavMeshQueryTest(-16, 1, -5, 20, 0),
         QuadInNavMeshQueryTest(-16, -20, -5, -8, 0), QuadInNavMeshQueryTest(-16, -4, -5, -1, 0),
         QuadInNavMeshQueryTest(-16, -8, -8, -4, 0), QuadInNavMeshQueryTest(2, -20, 20, 20, 0),
         NavMesh::FlatQuad(6, -6, 12, 0, 4, 2.5f)},
        settings));
    NavMeshTriangulation tri = NavMesh::CalculateTriangulation();
    ASSERT_FALSE(tri.indices.empty());
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> across(-30, 30), up(-1, 4);
    const float climb = NavMeshBuildSettings{}.agentClimb;
    int found = 0;
    for (int i = 0; i < 600; ++i) {
        Vector3 p{across(rng), up(rng), across(rng)};
        int mask = i % 2 ? 1 << 4 : NavMesh::AllAreas;
        float maxDistance = i % 3 == 0 ? 3.0f : 100.0f;
        // Detour's measure: a point over a polygon is as far as its height above it
        // beyond the climb height; any other is as far as its nearest point.
        float bestMeasure = std::numeric_limits<float>::max(), nearest = 0;
        for (size_t t = 0; t < tri.areas.size(); ++t) {
            if (!((mask >> tri.areas[t]) & 1)) continue;
            const Vector3& a = tri.vertices[tri.indices[t * 3]];
            float across2 = DistanceToTriangle(p, a, tri.vertices[tri.indices[t * 3 + 1]],
                                               tri.vertices[tri.indices[t * 3 + 2]]);
            float dy = std::fabs(p.y - a.y);  // each triangle is flat
            float distance = std::hypot(across2, dy);
            float measure = across2 == 0 ? std::max(0.0f, dy - climb) : distance;
            if (measure < bestMeasure - 1e-4f) {
                bestMeasure = measure;
                nearest = distance;
            }
        }
        if (std::fabs(nearest - maxDistance) < 0.01f) continue;  // too close to call
        NavMeshHit hit;
        bool ok = NavMesh::SamplePosition(p, hit, maxDistance, mask);
        ASSERT_EQ(ok, bestMeasure < 1e30f && nearest <= maxDistance) << p.x << ", " << p.y << ", " << p.z;
        if (!ok) continue;
        ++found;
        EXPECT_NEAR(hit.distance, nearest, 2e-3f) << p.x << ", " << p.y << ", " << p.z << " mask " << mask;
        EXPECT_TRUE(hit.mask & mask);
    }
    EXPECT_GT(found, 300);
}

}  // namespace engine::test
