#pragma once
// A collider made from a mesh: a convex hull of its vertices (`convex`, the
// only kind a dynamic body can carry) or an exact static triangle mesh.
#include <vector>

#include "Engine/Physics/Collider.h"

namespace engine {

class Mesh;

// A collider made from a mesh: a convex hull or a static triangle mesh.
class MeshCollider : public Collider {
    RTTR_ENABLE(Collider)
public:
    MeshCollider();
    ~MeshCollider() override;

    Mesh* sharedMesh() const { return sharedMesh_.TryGet(); }
    // Takes the mesh's vertices and triangles now (null clears the shape).
    void set_sharedMesh(Mesh* mesh);
    bool convex() const { return convex_; }
    void set_convex(bool c);

    // Gives the geometry directly (local space; three indices per triangle).
    void SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;

    void OnAttached() override;

private:
    Ref<Mesh> sharedMesh_;
    bool convex_ = false;
    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
