#include "TessorCode/Physics/NavPathControl.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Core/Random.h"
#include "TessorCode/Physics/NavTool.h"
#include "Tests/Support/EngineTest.h"

namespace Tessor {
namespace {

using engine::NavMesh;
using engine::NavMeshBuildSource;
using engine::NavMeshHit;
using engine::Vector3;

NavMeshBuildSource Quad(float x0, float z0, float x1, float z1, int area) {
    return NavMesh::FlatQuad(x0, z0, x1, z1, area);
}

// A road (area 4; area 1 is "Not Walkable") from z = -20 to 20 at x = -2..2
// through open fields, with two holes in the west field: a small one at
// x = -8..-5, z = -8..-4 and a long one at x = -16..-5, z = -1..1. An island
// far east is joined to nothing.
class NavPathControlTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::NavMeshBuildSettings settings;
        settings.voxelSize = 0.2f;
        std::vector<NavMeshBuildSource> src = {
            Quad(-2, -20, 2, 20, 4),                               // road
            Quad(-20, -20, -16, 20, 0), Quad(-5, -20, -2, 20, 0),  // west field, round the holes
            Quad(-16, 1, -5, 20, 0),    Quad(-16, -20, -5, -8, 0), Quad(-16, -4, -5, -1, 0),
            Quad(-16, -8, -8, -4, 0),   Quad(2, -20, 20, 20, 0),  // east field
            Quad(30, -5, 40, 5, 0),                               // island
        };
        ASSERT_TRUE(NavMesh::Build(src, settings));
    }
    void TearDown() override {
        NavMesh::Clear();
        EngineTest::TearDown();
    }
    static bool OnRoad(const Vector3& p) {
        NavMeshHit hit;
        return NavMesh::SamplePosition(p, hit, 0.3f, NavPathControl::kRestrictedAreas);
    }
    // Every leg of the path is walkable as it stands: the mesh's own path between
    // its ends is complete and no longer than the straight leg.
    static void ExpectWalkable(const std::vector<Vector3>& path) {
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            engine::NavMeshPath leg;
            ASSERT_TRUE(NavMesh::CalculatePath(path[i], path[i + 1], NavMesh::AllAreas, leg)) << "leg " << i;
            EXPECT_EQ(leg.status(), engine::NavMeshPathStatus::PathComplete) << "leg " << i;
            float length = 0;
            for (size_t k = 0; k + 1 < leg.corners().size(); ++k)
                length += Vector3::Distance(leg.corners()[k], leg.corners()[k + 1]);
            EXPECT_LT(length, Vector3::Distance(path[i], path[i + 1]) * 1.02f + 0.05f)
                << "leg " << i << " is not straight";
        }
    }
};

TEST_F(NavPathControlTest, OnTheRoadTheDirectPathIsTaken) {
    auto path = NavPathControl::FindPath({0, 0, -15}, {0, 0, 15}, 0.5f);
    ASSERT_GE(path.size(), 2u);
    for (const Vector3& p : path) EXPECT_TRUE(OnRoad(p)) << p.x << ", " << p.z;
    EXPECT_FALSE(log->Contains("Jumpto4"));
}

TEST_F(NavPathControlTest, FromFieldToFieldThreeLegsJoinAtTheBridges) {
    Vector3 start{-12, 0, -10}, end{12, 0, 10};
    auto path = NavPathControl::FindPath(start, end, 0.5f);
    ASSERT_GE(path.size(), 4u);
    EXPECT_NEAR(Vector3::Distance(path.front(), start), 0.0f, 0.3f);
    EXPECT_NEAR(Vector3::Distance(path.back(), end), 0.0f, 0.3f);
    ExpectWalkable(path);
    // Straight onto the road at its point nearest the start, along it to its point
    // nearest the goal, and off it (the direct route is cut by the small hole).
    ASSERT_EQ(path.size(), 4u);
    EXPECT_TRUE(OnRoad(path[1]));
    EXPECT_NEAR(path[1].z, -10.0f, 0.3f);
    EXPECT_TRUE(OnRoad(path[2]));
    EXPECT_NEAR(path[2].z, 10.0f, 0.3f);
    EXPECT_FALSE(log->Contains("Jumpto4"));
}

TEST_F(NavPathControlTest, RoadBehindBothEndsIsADetourAndIsSkipped) {
    // Both ends in the west field, the hole between them; the road's nearest
    // points lie east of the start and east of the goal.
    Vector3 start{-10, 0, -3}, end{-14, 0, 3};
    auto path = NavPathControl::FindPath(start, end, 0.5f);
    EXPECT_TRUE(log->Contains("Jumpto4"));
    ASSERT_GE(path.size(), 3u);
    ExpectWalkable(path);
    for (const Vector3& p : path) EXPECT_FALSE(OnRoad(p)) << p.x << ", " << p.z;
}

TEST_F(NavPathControlTest, UnreachableGoalAndEmptyMeshGiveNoPath) {
    EXPECT_TRUE(NavPathControl::FindPath({12, 0, 0}, {35, 0, 0}, 0.5f).empty());
    EXPECT_TRUE(NavPathControl::FindPath({0, 0, 0}, {0, 0, NAN}, 0.5f).empty());
    NavPathControl control;
    EXPECT_FALSE(control.FindPathPosition({35, 0, 0}, {12, 0, 0}).has_value());
    EXPECT_FALSE(control.CheckPath({{12, 0, 5}, {35, 0, 0}, {36, 0, 0}}, {12, 0, 0}));

    NavMesh::Clear();
    EXPECT_TRUE(NavPathControl::FindPath({0, 0, -15}, {0, 0, 15}, 0.5f).empty());
    EXPECT_FALSE(NavTool::GetRandomLocation().has_value());
    EXPECT_EQ(log->Count(engine::LogType::Error), 2);  // the non-finite goal, the empty mesh
}

TEST_F(NavPathControlTest, CheckPathLegsStopBeforeTheLastPoint) {
    NavPathControl control;
    EXPECT_TRUE(control.CheckPath({{12, 0, 5}}, {12, 0, 0}));
    EXPECT_TRUE(control.CheckPath({{12, 0, 5}, {35, 0, 0}}, {12, 0, 0}));  // no leg ends on the island
    EXPECT_FALSE(control.CheckPath({}, {12, 0, 0}));
    auto corners = control.FindPathPosition({12, 0, 10}, {-12, 0, -10});
    ASSERT_TRUE(corners.has_value());
    EXPECT_GE(corners->size(), 4u);
    control.ResetInfo();
    EXPECT_TRUE(control.mPath.corners().empty());
}

TEST_F(NavPathControlTest, CornerNearAnEdgeMovesOutToTheRadius) {
    // The small hole's west side runs along x = -8.5 (the hole starts at -8, grown
    // by the agent radius); a corner 0.2 from it moves to 0.5 from it.
    NavMeshHit edge;
    ASSERT_TRUE(NavMesh::FindClosestEdge({-9.0f, 0, -6}, edge, NavMesh::AllAreas));
    EXPECT_NEAR(edge.position.x, -8.5f, 0.4f);
    // Its neighbours west of the hole, so that both legs stay walkable.
    std::vector<Vector3> corners = {
        {-12, 0, -6}, edge.position + edge.normal * 0.2f, {-12, 0, -5}, {-12, 0, -4.8f}};
    Vector3 before = corners[1];
    NavPathControl::KeepClearOfEdges(corners, 0.5f);
    NavMeshHit after;
    ASSERT_TRUE(NavMesh::FindClosestEdge(corners[1], after, NavMesh::AllAreas));
    EXPECT_NEAR(after.distance, 0.5f, 0.05f);
    EXPECT_NEAR(Vector3::Distance(corners[1], edge.position + edge.normal * 0.5f), 0.0f, 0.05f);
    EXPECT_NE(corners[1].x, before.x);
    // The first and the last two corners stay.
    EXPECT_EQ(corners[0], Vector3(-12, 0, -6));
    EXPECT_EQ(corners[3], Vector3(-12, 0, -4.8f));
}

TEST_F(NavPathControlTest, SmallQueries) {
    EXPECT_EQ(NavPathControl::IsOnNavMesh({0, 2.5f, 0}, 0.1f),
              NavPathControl::IsOnNavMesh({0, 2.5f, 0}, 100.0f));
    EXPECT_TRUE(NavPathControl::IsOnNavMesh({0, 2.5f, 0}, 0.0f));
    EXPECT_FALSE(NavPathControl::IsOnNavMesh({0, 8, 0}, 100.0f));
    Vector3 far{0, 50, 0};
    EXPECT_EQ(NavPathControl::GetSamplePosition(far, 1.0f), far);
    EXPECT_NEAR(NavPathControl::GetSamplePosition({0, 1, 0}, 2.0f).y, 0.0f, 0.3f);
    // A walk west from the road is blocked at the long hole's east end (x = -5,
    // grown by the agent radius).
    EXPECT_NEAR(NavPathControl::Raycast({0, 0, 0}, {-12, 0, 0}).x, -4.5f, 0.4f);
    EXPECT_EQ(NavPathControl::Raycast({0, 0, 5}, {-12, 0, 5}), Vector3(-12, 0, 5));
    std::vector<Vector3> list = {{0, 0, 0}, {5, 0, 0}, {5, 0, 0}};
    EXPECT_EQ(NavPathControl::FindNearestIndex(&list, {4, 0, 0}), 1);
    EXPECT_EQ(NavPathControl::FindNearestIndex(nullptr, {4, 0, 0}), 0);

    engine::Random::InitState(7);
    for (int i = 0; i < 20; ++i) {
        auto p = NavTool::GetRandomLocation();
        ASSERT_TRUE(p.has_value());
        EXPECT_TRUE(NavPathControl::IsOnNavMesh(*p, 0)) << p->x << ", " << p->z;
    }
}

// A zig-zag corridor 1 unit wide once the mesh is eroded by the agent's 0.5
// (the quads are 2 wide), joining two rooms.
class NavCorridorTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::NavMeshBuildSettings settings;
        settings.voxelSize = 0.1f;
        std::vector<NavMeshBuildSource> src = {
            Quad(-6, -6, 0, 0, 0),                            // the first room
            Quad(0, -3, 12, -1, 0), Quad(10, -1, 12, 10, 0),  // east, then north
            Quad(2, 8, 10, 10, 0),  Quad(2, 10, 4, 20, 0),    // west, then north
            Quad(4, 18, 14, 20, 0), Quad(14, 14, 22, 24, 0),  // east into the second room
        };
        ASSERT_TRUE(NavMesh::Build(src, settings));
    }
    void TearDown() override {
        NavMesh::Clear();
        EngineTest::TearDown();
    }
    // On the mesh exactly: inside a triangle of its triangulation (across) and
    // on its plane (height), within rounding.
    bool OnMesh(const Vector3& p) {
        if (tri.indices.empty()) tri = NavMesh::CalculateTriangulation();
        for (size_t t = 0; t + 2 < tri.indices.size(); t += 3) {
            const Vector3& a = tri.vertices[static_cast<size_t>(tri.indices[t])];
            const Vector3& b = tri.vertices[static_cast<size_t>(tri.indices[t + 1])];
            const Vector3& c = tri.vertices[static_cast<size_t>(tri.indices[t + 2])];
            const double d =
                (double(b.z) - c.z) * (double(a.x) - c.x) + (double(c.x) - b.x) * (double(a.z) - c.z);
            if (std::abs(d) < 1e-12) continue;
            const double l1 =
                ((double(b.z) - c.z) * (double(p.x) - c.x) + (double(c.x) - b.x) * (double(p.z) - c.z)) / d;
            const double l2 =
                ((double(c.z) - a.z) * (double(p.x) - c.x) + (double(a.x) - c.x) * (double(p.z) - c.z)) / d;
            const double l3 = 1.0 - l1 - l2;
            const double eps = 1e-5;
            if (l1 < -eps || l2 < -eps || l3 < -eps) continue;
            const double y = l1 * a.y + l2 * b.y + l3 * c.y;
            if (std::abs(y - p.y) < 1e-3) return true;
        }
        return false;
    }
    engine::NavMeshTriangulation tri;
};

TEST_F(NavCorridorTest, EdgeClearanceKeepsCornersOnTheMeshAndLegsWalkable) {
    for (float radius : {0.3f, 0.8f, 2.0f}) {
        SCOPED_TRACE(radius);
        const std::vector<Vector3> path = NavPathControl::FindPath({-3, 0, -3}, {18, 0, 19}, radius);
        ASSERT_GE(path.size(), 6u);
        EXPECT_EQ(Vector3::Distance(path.front(), {-3, 0, -3}) < 0.3f, true);
        int off = 0, blocked = 0;
        for (size_t i = 0; i < path.size(); ++i) off += OnMesh(path[i]) ? 0 : 1;
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            NavMeshHit hit;
            blocked += NavMesh::Raycast(path[i], path[i + 1], hit, NavMesh::AllAreas) ? 1 : 0;
        }
        EXPECT_EQ(off, 0) << "corners off the mesh";
        EXPECT_EQ(blocked, 0) << "legs through walls";
    }
}

TEST_F(NavCorridorTest, RandomLocationsLieOnTheMeshAndSpreadByArea) {
    engine::Random::InitState(11);
    int off = 0, inFirstRoom = 0;
    const int n = 2000;
    for (int i = 0; i < n; ++i) {
        auto p = NavTool::GetRandomLocation();
        ASSERT_TRUE(p.has_value());
        if (!OnMesh(*p)) ++off;
        if (p->x < -0.5f && p->z < -0.5f) ++inFirstRoom;
    }
    EXPECT_EQ(off, 0);
    // The first room (5 x 5 once eroded) holds about a sixth of the walkable area.
    float total = 0, room = 25;
    for (size_t t = 0; t + 2 < tri.indices.size(); t += 3) {
        const Vector3& a = tri.vertices[static_cast<size_t>(tri.indices[t])];
        const Vector3& b = tri.vertices[static_cast<size_t>(tri.indices[t + 1])];
        const Vector3& c = tri.vertices[static_cast<size_t>(tri.indices[t + 2])];
        total += 0.5f * Vector3::Cross(b - a, c - a).magnitude();
    }
    const float want = room / total * n;
    EXPECT_NEAR(inFirstRoom, want, 4 * std::sqrt(want)) << "of " << n;
}

}  // namespace
}  // namespace Tessor
