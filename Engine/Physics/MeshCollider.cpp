/*
 * Mesh geometry is copied into vertices_ and indices_, and CreateShape turns that copy into a new
 * Bullet shape whenever it is called. Changing the geometry or the convex flag marks the shape
 * dirty instead of building it at once. The convex path uses the vertices alone, while the exact
 * path also needs valid index triples. A failed build logs an error and returns null.
 */
#include "Engine/Physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/BulletMath.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"

namespace engine {

namespace {
// A triangle mesh shape that owns its triangle data.
struct OwnedTriangleMeshShape : btBvhTriangleMeshShape {
    // Bullet keeps the pointer it is given, not a copy, so the triangles must live as long as the
    // shape. The base is constructed first, so m.get() is read before the move empties m.
    OwnedTriangleMeshShape(std::unique_ptr<btTriangleMesh> m)
        : btBvhTriangleMeshShape(m.get(), true), mesh(std::move(m)) {}
    std::unique_ptr<btTriangleMesh> mesh;
};

std::string Where(const Collider* c) {
    return "MeshCollider on " + (c->gameObject() ? c->gameObject()->name() : std::string("?"));
}
}  // namespace

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::OnAttached() {
    if (sharedMesh_.IsEmpty())
        if (auto* mf = GetComponent<MeshFilter>(); mf && mf->sharedMesh()) set_sharedMesh(mf->sharedMesh());
}

// The geometry is copied, so later edits to the mesh are not seen until it is set again.
void MeshCollider::set_sharedMesh(Mesh* mesh) {
    sharedMesh_ = mesh;
    if (mesh) {
        vertices_ = mesh->vertices();
        indices_ = mesh->triangles();
    } else {
        vertices_.clear();
        indices_.clear();
    }
    MarkShapeDirty();
}

void MeshCollider::set_convex(bool c) {
    convex_ = c;
    MarkShapeDirty();
}

void MeshCollider::SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vector3& scale) const {
    if (vertices_.empty()) {
        Log::Error(Where(this) + ": no mesh; the collider has no shape");
        return nullptr;
    }
    std::vector<btVector3> pts;
    pts.reserve(vertices_.size());
    for (const Vector3& v : vertices_) {
        if (!IsFinite(v)) {
            Log::Error(Where(this) + ": the mesh has non-finite vertices; the collider has no shape");
            return nullptr;
        }
        pts.push_back(ToBt(Vector3::Scale(v, scale)));
    }
    bool wantConvex = convex_;
    // Only the local flag changes: convex_ stays false, so a later build without a body uses the
    // exact mesh again.
    if (!wantConvex && attachedRigidbody()) {
        Log::Warning(Where(this) + ": a body can only carry a convex mesh; using its convex hull");
        wantConvex = true;
    }
    if (wantConvex) {
        // The stride is sizeof(btVector3) because each point carries a fourth, unused scalar.
        btConvexHullShape raw(&pts[0].x(), static_cast<int>(pts.size()), sizeof(btVector3));
        btShapeHull hull(&raw);
        hull.buildHull(0);
        btVector3 mn, mx;
        raw.getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 ext = mx - mn;
        if (hull.numVertices() < 4 || ext.x() * ext.y() * ext.z() < 1e-12) {
            Log::Error(Where(this) + ": the mesh is flat or degenerate; the collider has no shape");
            return nullptr;
        }
        auto shape = std::make_unique<btConvexHullShape>(&hull.getVertexPointer()->x(), hull.numVertices(),
                                                         sizeof(btVector3));
        shape->setMargin(0.005f);
        return shape;
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    int n = static_cast<int>(vertices_.size());
    int used = 0;
    // One or two leftover indices are ignored: with 7 indices, i takes 0 and 3 and two triangles
    // are tried.
    for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
        int a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        // The cross product's length is twice the area, measured after scaling, so a scale that
        // flattens a triangle drops it too.
        btVector3 e = (pts[b] - pts[a]).cross(pts[c] - pts[a]);
        if (e.length2() < 1e-16) continue;  // degenerate triangle
        mesh->addTriangle(pts[a], pts[b], pts[c]);
        ++used;
    }
    if (used == 0) {
        Log::Error(Where(this) + ": the mesh has no valid triangles; the collider has no shape");
        return nullptr;
    }
    return std::make_unique<OwnedTriangleMeshShape>(std::move(mesh));
}

}  // namespace engine
