/*
 * Checks that a mesh keeps its vertices, triangles, normals and bounds consistent, and that the
 * builtin shapes have the expected size and outward faces. Triangles are index triples into the
 * vertex list, and their winding decides which way a face points. The parameterised test runs the
 * same checks on each builtin shape. Meshes made with new are destroyed by their test, while
 * builtin ones are left alone.
 */
#include <gtest/gtest.h>

#include "Engine/Core/LogCapture.h"
#include "Engine/Render/Mesh.h"

using namespace engine;

namespace {

void ExpectNearInMeshTest(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A triangle wound clockwise seen from -z (the engine's front face towards a camera looking +z).
Mesh* FrontTriangle() {
    auto* m = new Mesh("tri");
    // Vertices go in first because the indices are checked against the vertex count. The cross
    // product of the two edges from vertex 0 is (0, 0, -1), towards the viewer.
    m->set_vertices({{0, 0, 2}, {0, 1, 2}, {1, 0, 2}});
    m->set_triangles({0, 1, 2});
    return m;
}

}  // namespace

TEST(MeshTest, BoundsFollowVerticesAndNormalsFaceTheViewer) {
    Mesh* m = FrontTriangle();
    ExpectNearInMeshTest(m->bounds().min(), {0, 0, 2});
    ExpectNearInMeshTest(m->bounds().max(), {1, 1, 2});
    auto v0 = m->version();
    m->RecalculateNormals();
    ASSERT_EQ(m->normals().size(), 3u);
    for (auto& n : m->normals()) ExpectNearInMeshTest(n, {0, 0, -1});
    EXPECT_GT(m->version(), v0);

    m->set_vertices({{-3, 0, 0}, {0, 5, 0}, {1, 0, -2}});
    // x runs from -3 to 1, which gives centre -1 and size 4. Setting the vertices updated the
    // bounds, with no separate call.
    ExpectNearInMeshTest(m->bounds().center, {-1, 2.5f, -1});
    ExpectNearInMeshTest(m->bounds().size(), {4, 5, 2});
    Object::DestroyImmediate(m);
}

TEST(MeshTest, TrianglesOutOfRangeAreRefusedAndOldOnesKept) {
    LogCapture log;
    Mesh* m = FrontTriangle();
    m->set_triangles({0, 1, 3});
    EXPECT_EQ(m->triangles(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(log.Contains("out of bounds vertices", LogType::Error));
    // Two indices make no whole triangle, so this list is refused too.
    m->set_triangles({0, 1});
    EXPECT_EQ(m->triangles(), (std::vector<int>{0, 1, 2}));
    m->Clear();
    EXPECT_EQ(m->vertexCount(), 0);
    EXPECT_TRUE(m->triangles().empty());
    Object::DestroyImmediate(m);
}

TEST(MeshTest, SubMeshesKeepTheirOwnTriangles) {
    auto* m = new Mesh();
    m->set_vertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
    m->set_subMeshCount(2);
    m->SetTriangles({0, 1, 2}, 0);
    m->SetTriangles({1, 3, 2}, 1);
    EXPECT_EQ(m->GetTriangles(1), (std::vector<int>{1, 3, 2}));
    // The whole list joins both submeshes, 3 + 3 indices. Asking for index 2, equal to the count,
    // throws.
    EXPECT_EQ(m->triangles().size(), 6u);
    EXPECT_THROW(m->GetTriangles(2), std::out_of_range);
    Object::DestroyImmediate(m);
}

struct PrimitiveCase {
    const char* name;
    int vertexCount;  // -1: not fixed
    Vector3 size;
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, SizeCountAndOutwardFaces) {
    const auto& c = GetParam();
    Mesh* m = Mesh::Builtin(c.name);
    ASSERT_NE(m, nullptr);
    // The prefixed name gives the same pointer, so builtin meshes are shared and a change or
    // destroy here would reach other tests.
    EXPECT_EQ(Mesh::ResolveBuiltin(std::string("builtin:") + c.name), m);
    if (c.vertexCount >= 0) {
        EXPECT_EQ(m->vertexCount(), c.vertexCount);
    }
    ExpectNearInMeshTest(m->bounds().center, {0, 0, 0});
    ExpectNearInMeshTest(m->bounds().size(), c.size, 1e-3f);
    ASSERT_EQ(m->normals().size(), static_cast<size_t>(m->vertexCount()));
    ASSERT_EQ(m->uv().size(), static_cast<size_t>(m->vertexCount()));
    auto tris = m->triangles();
    ASSERT_FALSE(tris.empty());
    ASSERT_EQ(tris.size() % 3, 0u);
    // Every face is wound so that its geometric normal agrees with the vertex normals.
    const auto& v = m->vertices();
    const auto& n = m->normals();
    for (size_t i = 0; i < tris.size(); i += 3) {
        Vector3 face = Vector3::Cross(v[tris[i + 1]] - v[tris[i]], v[tris[i + 2]] - v[tris[i]]);
        Vector3 avg = n[tris[i]] + n[tris[i + 1]] + n[tris[i + 2]];
        // The sum of the three normals is enough, as just the sign of the dot product matters; a
        // triangle wound the wrong way gives a negative value.
        ASSERT_GT(Vector3::Dot(face, avg), 0.0f) << c.name << " triangle " << i / 3;
    }
}

// The cube's 24 vertices are four for each of six faces, so that each face can have its own
// normals. The shape names become part of the test names, where gtest does not accept spaces.
INSTANTIATE_TEST_SUITE_P(
    Builtins, PrimitiveTest,
    ::testing::Values(PrimitiveCase{"Cube", 24, {1, 1, 1}}, PrimitiveCase{"Sphere", -1, {1, 1, 1}},
                      PrimitiveCase{"Cylinder", -1, {1, 2, 1}}, PrimitiveCase{"Capsule", -1, {1, 2, 1}},
                      PrimitiveCase{"Plane", 121, {10, 0, 10}}, PrimitiveCase{"Quad", 4, {1, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshTest, UnknownBuiltinIsNullAndQuadFacesMinusZ) {
    EXPECT_EQ(Mesh::Builtin("Teapot"), nullptr);
    // ResolveBuiltin needs the prefix, so the bare name is no match.
    EXPECT_EQ(Mesh::ResolveBuiltin("Cube"), nullptr);
    for (auto& nrm : Mesh::Builtin("Quad")->normals()) ExpectNearInMeshTest(nrm, {0, 0, -1});
    for (auto& nrm : Mesh::Builtin("Plane")->normals()) ExpectNearInMeshTest(nrm, {0, 1, 0});
    // Six faces of two triangles with three indices each.
    EXPECT_EQ(Mesh::Builtin("Cube")->triangles().size(), 36u);
}
