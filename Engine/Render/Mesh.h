#pragma once
// Editable triangle mesh asset. The GL backend re-uploads a mesh whenever
// version() changed since its last upload. Vertex attribute arrays (normals,
// uv, uv2, colors) are used only when their size equals vertexCount().
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Math/Bounds.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"

namespace engine {

// An editable triangle mesh.
class Mesh : public Object {
    RTTR_ENABLE(Object)
public:
    Mesh();
    explicit Mesh(std::string name);
    // A deep copy (name kept); the copy is a separate asset.
    static Mesh* Copy(const Mesh& source);

    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    const std::vector<Vector3>& vertices() const { return vertices_; }
    void set_vertices(std::vector<Vector3> v);
    const std::vector<Vector3>& normals() const { return normals_; }
    void set_normals(std::vector<Vector3> n);
    const std::vector<Vector2>& uv() const { return uv_; }
    void set_uv(std::vector<Vector2> uv);
    const std::vector<Vector2>& uv2() const { return uv2_; }
    void set_uv2(std::vector<Vector2> uv);
    const std::vector<Color>& colors() const { return colors_; }
    void set_colors(std::vector<Color> c);
    std::vector<Color32> colors32() const;
    void set_colors32(const std::vector<Color32>& c);

    // All triangles of every sub-mesh, in sub-mesh order.
    std::vector<int> triangles() const;
    // Replaces everything with one sub-mesh. Indices out of range are refused
    // (an error line; the mesh keeps its old triangles).
    void set_triangles(const std::vector<int>& t);
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void set_subMeshCount(int n);
    const std::vector<int>& GetTriangles(int subMesh) const;
    void SetTriangles(const std::vector<int>& t, int subMesh, bool calculateBounds = true);

    const Bounds& bounds() const { return bounds_; }
    void set_bounds(const Bounds& b) { bounds_ = b; }
    void RecalculateBounds();
    // Smooth normals: the area-weighted average of the face normals around each
    // vertex (faces wound clockwise seen from the front, as the engine draws them).
    void RecalculateNormals();
    // Removes all vertex data and triangles.
    void Clear(bool keepVertexLayout = true);

    // Increases on every change; the GL backend compares it with its upload.
    std::uint64_t version() const { return version_; }
    void MarkModified() { ++version_; }
    // True for the shared built-in primitives (never edit those: use a copy).
    bool isBuiltin() const { return builtin_; }

    // Built-in primitives: "Cube" (unit cube), "Sphere" (diameter 1), "Cylinder"
    // (diameter 1, height 2), "Capsule" (diameter 1, height 2), "Plane" (10 x 10 in
    // x-z, facing up), "Quad" (1 x 1 in x-y, facing -z). Null for other names.
    static Mesh* Builtin(const std::string& name);
    // Resolves "builtin:Cube" and the like; null for other texts.
    static Mesh* ResolveBuiltin(const std::string& path);

private:
    friend class MeshPrimitives;
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Vector2> uv2_;
    std::vector<Color> colors_;
    std::vector<std::vector<int>> subMeshes_{1};
    Bounds bounds_;
    std::uint64_t version_ = 1;
    bool builtin_ = false;
};

}  // namespace engine
