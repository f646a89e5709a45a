#include "Engine/Navigation/NavMesh.h"

#include <cmath>
#include "Tests/Support/EngineTest.h"

namespace engine::test {

namespace {
NavMeshBuildSource QuadInNavMeshTest(float x0, float z0, float x1, float z1, int area) {
    return NavMesh::FlatQuad(x0, z0, x1, z1, area);
}
}  // namespace

class NavMeshTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        NavMesh::Clear();
    }
    // A 20 x 20 floor with a wall from z = -6 to 6 at x = 0 (1 wide): the walk
    // from west to east must go round one end.
    void BuildWithWall() {
        std::vector<NavMeshBuildSource> src = {
            QuadInNavMeshTest(-10, -10, -0.5f, 10, 0), QuadInNavMeshTest(0.5f, -10, 10, 10, 0),
            QuadInNavMeshTest(-0.5f, -10, 0.5f, -6, 0), QuadInNavMeshTest(-0.5f, 6, 0.5f, 10, 3)};
        ASSERT_TRUE(NavMesh::Build(src));
    }
};

TEST_F(NavMeshTest, PathAroundAnObstacleHasCornersAtTheWallEnd) {
    BuildWithWall();
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, -3}, {5, 0, -3}, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathComplete);
    const auto& c = path.corners();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_NEAR(c.front().x, -5, 0.2f);
    EXPECT_NEAR(c.back().x, 5, 0.2f);
    // Round the south end of the wall, kept the agent radius away from it.
    EXPECT_NEAR(c[1].z, -6.5f, 0.3f);
    EXPECT_NEAR(c[2].z, -6.5f, 0.3f);
    EXPECT_LT(c[1].x, -0.5f);
    EXPECT_GT(c[2].x, 0.5f);
}

TEST_F(NavMeshTest, AreaMasksAreHonoured) {
    BuildWithWall();
    NavMeshPath path;
    // North of the wall only area 3 connects; without it the route goes south.
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 8}, {5, 0, 8}, NavMesh::AllAreas, path));
    ASSERT_EQ(path.corners().size(), 2u);
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 8}, {5, 0, 8}, ~(1 << 3), path));
    EXPECT_GT(path.corners().size(), 2u);
    for (const Vector3& p : path.corners()) EXPECT_LT(p.z, 8.5f);
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({0, 1, 8}, hit, 2, 1 << 3));
    EXPECT_EQ(hit.mask, 1 << 3);
    EXPECT_FALSE(NavMesh::SamplePosition({0, 1, 8}, hit, 0.3f, 1 << 0));
}

TEST_F(NavMeshTest, RaycastStopsAtTheWallAndClosestEdgeFacesIntoTheMesh) {
    BuildWithWall();
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::Raycast({-5, 0, 0}, {5, 0, 0}, hit, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, -1.0f, 0.3f);
    EXPECT_NEAR(hit.normal.x, -1, 0.1f);
    EXPECT_FALSE(NavMesh::Raycast({-5, 0, 0}, {-3, 0, 0}, hit, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, -3, 1e-3f);
    ASSERT_TRUE(NavMesh::FindClosestEdge({-9, 0, 0}, hit, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, -9.5f, 0.3f);
    EXPECT_NEAR(hit.normal.x, 1, 0.1f);
    auto tri = NavMesh::CalculateTriangulation();
    EXPECT_FALSE(tri.indices.empty());
    EXPECT_EQ(tri.indices.size(), tri.areas.size() * 3);
    EXPECT_EQ(NavMesh::GetAreaFromName("Jump"), 2);
}

TEST_F(NavMeshTest, ClosestEdgeOnTheEdgeItselfHasAFiniteInwardNormal) {
    BuildWithWall();
    NavMeshHit first;
    ASSERT_TRUE(NavMesh::FindClosestEdge({-9, 0, 0}, first, NavMesh::AllAreas));
    // Points that lie on the boundary: a straight edge and the corners of a path round the wall.
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, -3}, {5, 0, -3}, NavMesh::AllAreas, path));
    std::vector<Vector3> onEdge = {first.position, path.corners()[1], path.corners()[2]};
    for (const Vector3& p : onEdge) {
        NavMeshHit hit;
        if (!NavMesh::FindClosestEdge(p, hit, NavMesh::AllAreas)) continue;
        EXPECT_TRUE(std::isfinite(hit.normal.x) && std::isfinite(hit.normal.y) &&
                    std::isfinite(hit.normal.z));
        EXPECT_NEAR(hit.normal.magnitude(), 1.0f, 1e-3f);
        EXPECT_NEAR(hit.distance, 0.0f, 0.05f);
    }
    NavMeshHit straight;
    ASSERT_TRUE(NavMesh::FindClosestEdge(first.position, straight, NavMesh::AllAreas));
    EXPECT_NEAR(straight.normal.x, 1, 0.1f);
}

TEST_F(NavMeshTest, DegenerateInputIsAnErrorAndKeepsNoMesh) {
    NavMeshBuildSource s;
    s.vertices = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    s.indices = {0, 1, 2};
    EXPECT_FALSE(NavMesh::Build({s}));
    EXPECT_FALSE(NavMesh::HasMesh());
    EXPECT_FALSE(NavMesh::Build({}));
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 0}, -1, path));
    EXPECT_EQ(path.status(), NavMeshPathStatus::PathInvalid);
    EXPECT_GE(log->Count(LogType::Error), 1);
}

}  // namespace engine::test
