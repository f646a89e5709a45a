/*
 * Drives a NavMeshAgent over a small navigation mesh built afresh for each test. A test places an
 * agent, gives it a goal and steps the engine, then reads the transform to see where the agent
 * went. The scene forces a detour and holds an unreachable island, so both successful and refused
 * goals can be tried.
 */
#include "Engine/Navigation/NavMeshAgent.h"

#include "Engine/Navigation/NavMesh.h"
#include "Tests/Support/EngineTest.h"

namespace engine::test {

namespace {
NavMeshBuildSource Quad(float x0, float z0, float x1, float z1, int area) {
    return NavMesh::FlatQuad(x0, z0, x1, z1, area);
}
}  // namespace

// A 20 x 20 floor with a wall at x = 0 from z = -6 to 10, and an island east of it.
class NavMeshAgentTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The floor's halves meet only through the strip from z = -10 to -6; the gap north of it
        // acts as the wall. The island starts 10 units beyond the floor's edge.
        std::vector<NavMeshBuildSource> src = {Quad(-10, -10, -0.5f, 10, 0), Quad(0.5f, -10, 10, 10, 0),
                                               Quad(-0.5f, -10, 0.5f, -6, 0), Quad(20, -2, 24, 2, 0)};
        ASSERT_TRUE(NavMesh::Build(src));
    }
    void TearDown() override {
        // The mesh is reached through static calls and isn't owned by the fixture, so it has to be
        // cleared or it would outlast the test.
        NavMesh::Clear();
        EngineTest::TearDown();
    }
    NavMeshAgent* Agent(const Vector3& at) {
        SceneObject* o = SceneObject::Create("Agent");
        o->transform()->set_position(at);
        return o->AddComponent<NavMeshAgent>();
    }
};

TEST_F(NavMeshAgentTest, WalksRoundTheWallToItsDestination) {
    NavMeshAgent* agent = Agent({-5, 0, 5});
    ASSERT_TRUE(agent->SetDestination({5, 0, 5}));
    // Start, goal and a turn at each side of the wall's end make at least four corners.
    EXPECT_GE(agent->pathCorners().size(), 4u);
    float start = agent->remainingDistance();
    EXPECT_GT(start, 20.0f);  // round the south end, not through the wall
    float minZ = 100;
    // The step limit ends the loop if the agent gets stuck; on arrival hasPath turns false.
    for (int i = 0; i < 60 * 15 && agent->hasPath(); ++i) {
        Step();
        minZ = std::min(minZ, agent->transform()->position().z);
        // Never on the wall's line north of its end.
        Vector3 p = agent->transform()->position();
        if (std::abs(p.x) < 0.4f) {
            ASSERT_LT(p.z, -5.5f) << "through the wall at " << p.z;
        }
    }
    EXPECT_FALSE(agent->hasPath());
    EXPECT_NEAR(Vector3::Distance(agent->transform()->position(), {5, 0, 5}), 0.0f, 0.1f);
    EXPECT_LT(minZ, -6.0f);
    // Facing its last heading (north-east, toward the goal): yaw between 0 and 90.
    float yaw = agent->transform()->eulerAngles().y;
    EXPECT_GT(yaw, 0.0f);
    EXPECT_LT(yaw, 90.0f);
}

TEST_F(NavMeshAgentTest, SpeedStoppingDistanceAndRefusedGoals) {
    NavMeshAgent* agent = Agent({-8, 0, -8});
    agent->speed = 2;
    // High acceleration makes the start-up time negligible, so 2 s at speed 2 cover about 4 units.
    agent->acceleration = 100;
    agent->stoppingDistance = 1;
    ASSERT_TRUE(agent->SetDestination({-8, 0, 8}));
    StepSeconds(2.0f);
    EXPECT_NEAR(agent->transform()->position().z, -8 + 2 * 2.0f, 0.3f);
    StepSeconds(10.0f);
    EXPECT_FALSE(agent->hasPath());
    // It halts the stopping distance of 1 short of the goal at z = 8.
    EXPECT_NEAR(agent->transform()->position().z, 7.0f, 0.15f);

    int warnings = log->Count(LogType::Warning);
    EXPECT_FALSE(agent->SetDestination({22, 0, 0}));  // the island: no complete path
    EXPECT_FALSE(agent->SetDestination({NAN, 0, 0}));
    // Each refused goal logs one warning.
    EXPECT_EQ(log->Count(LogType::Warning), warnings + 2);
    Vector3 before = agent->transform()->position();
    Step(10);
    EXPECT_EQ(agent->transform()->position(), before);

    EXPECT_TRUE(agent->Warp({3, 1, 3}));
    // Warp puts the agent on the mesh, so the height of 1 asked for comes down to the floor.
    EXPECT_NEAR(agent->transform()->position().y, 0.0f, 0.3f);
    EXPECT_FALSE(agent->Warp({100, 0, 100}));
}

}  // namespace engine::test
