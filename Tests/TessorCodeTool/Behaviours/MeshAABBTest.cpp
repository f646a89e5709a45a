#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "TessorCodeTool/Behaviours/MeshAABBTool.h"
#include "Tests/Support/EngineTest.h"

namespace Tessor::test {

using engine::Vector3;

class MeshAABBTest : public engine::test::EngineTest {};

TEST_F(MeshAABBTest, ExtentsCornersAndSizeOfPointLists) {
    struct Case {
        std::vector<Vector3> points;
        Vector3 origin, min, max, size;
    };
    const Case cases[] = {
        // A box that does not straddle the origin: size is max - min.
        {{{2, 1, -1}, {5, 3, 0}}, {0, 0, 0}, {2, 1, -1}, {5, 3, 0}, {3, 2, 1}},
        // A single point: all extents equal its coordinates, no size.
        {{{4, -2, 7}}, {0, 0, 0}, {4, -2, 7}, {4, -2, 7}, {0, 0, 0}},
        // Nothing to measure (an empty list, or only NaN): zero extents.
        {{}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{{NAN, 0, 0}, {1, 2, 3}}, {0, 0, 0}, {1, 2, 3}, {1, 2, 3}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        MeshAABB b = MeshAABBTool::CalAABB(c.points, c.origin);
        EXPECT_EQ(Vector3(b.minX, b.minY, b.minZ), c.min);
        EXPECT_EQ(Vector3(b.maxX, b.maxY, b.maxZ), c.max);
        EXPECT_EQ(b.size, c.size);
        EXPECT_EQ(b.center, c.origin);
    }
    MeshAABB b = MeshAABBTool::CalAABB({{2, 1, -1}, {5, 3, 0}});
    EXPECT_EQ(b.bottomLeft, Vector3(2, 1, -1));
    EXPECT_EQ(b.upFrontRight, Vector3(5, 3, 0));
    EXPECT_EQ(b.bottomFrontRight, Vector3(5, 1, 0));
    EXPECT_EQ(b.upLeft, Vector3(2, 3, -1));
    EXPECT_EQ(b.meshCenter, Vector3(3.5f, 2, -0.5f));
}

TEST_F(MeshAABBTest, GroupOfMeshHoldersMeasuredFromAnOrigin) {
    auto* go = engine::SceneObject::Create("Crate");
    go->transform()->set_position({5, 0, 0});
    go->transform()->set_localScale({3, 3, 3});  // scale is not applied
    auto* mf = go->AddComponent<engine::MeshFilter>();
    mf->set_sharedMesh(engine::Mesh::Builtin("Cube"));

    MeshAABB local = MeshAABBTool::CalAABBAry({mf}, {5, 0, 0});
    EXPECT_FLOAT_EQ(local.minX, -0.5f);
    EXPECT_FLOAT_EQ(local.maxX, 0.5f);
    EXPECT_EQ(local.size, Vector3(1, 1, 1));

    MeshAABB world = MeshAABBTool::CalAABBAry({mf}, {0, 0, 0});
    EXPECT_FLOAT_EQ(world.WorldMinX(), 4.5f);
    EXPECT_FLOAT_EQ(world.WorldMaxX(), 5.5f);
    EXPECT_FLOAT_EQ(world.size.x, 1.0f) << "the true width, wherever the box lies";

    // A second cube at x = -5 widens the box; a holder without a mesh is left out with an error.
    auto* other = engine::SceneObject::Create("Other");
    other->transform()->set_position({-5, 2, 0});
    auto* mf2 = other->AddComponent<engine::MeshFilter>();
    mf2->set_sharedMesh(engine::Mesh::Builtin("Cube"));
    auto* empty = engine::SceneObject::Create("Empty")->AddComponent<engine::MeshFilter>();
    MeshAABB both = MeshAABBTool::CalAABBAry({mf, empty, mf2}, {0, 0, 0});
    EXPECT_FLOAT_EQ(both.WorldMinX(), -5.5f);
    EXPECT_FLOAT_EQ(both.WorldMaxY(), 2.5f);
    EXPECT_EQ(both.size, Vector3(11, 3, 1));
    EXPECT_TRUE(log->Contains("without a mesh", engine::LogType::Error));

    MeshAABB none = MeshAABBTool::CalAABBAry({}, {1, 2, 3});
    EXPECT_EQ(none.center, Vector3(1, 2, 3));
    EXPECT_EQ(none.size, Vector3(0, 0, 0));
}

}  // namespace Tessor::test
