/*
 * Helpers that act directly on the colliders, bodies, meshes and transforms passed in, which must
 * not be null. Some switch off collision pairs or reset a ragdoll, others cast rays, and the rest
 * do plain geometry on points, offsets and vertices. The calls are independent and need no order;
 * the only state they share is the drawLine hook, which RayGroup reads when debugging.
 */
#include "TessorCode/Physics/PhysicsTool.h"

#include "Engine/Core/CallOut.h"
#include "Engine/Render/DebugDraw.h"

#include <cmath>

#include "Engine/Physics/Collider.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics2D/Collider2D.h"
#include "Engine/Physics2D/Physics2D.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"

namespace Plugins::Tessor {

using engine::Vector3;

void PhysicsTool::IgnoreChildCollider(engine::SceneObject* go) {
    auto cols = go->GetComponentsInChildren<engine::Collider>(true);
    // Every pair is passed in both orders, so three colliders give six calls; i != j keeps a
    // collider from being paired with itself.
    for (size_t i = 0; i < cols.size(); ++i)
        for (size_t j = 0; j < cols.size(); ++j)
            if (i != j) engine::Physics::IgnoreCollision(cols[i], cols[j]);
}

void PhysicsTool::IgnoreChildCollider(engine::SceneObject* go, engine::Collider* col) {
    // `col` may itself belong to the tree, so it is skipped here.
    for (engine::Collider* c : go->GetComponentsInChildren<engine::Collider>(true))
        if (c != col) engine::Physics::IgnoreCollision(c, col);
}

void PhysicsTool::IgnoreChildCollider2D(engine::SceneObject* go) {
    auto cols = go->GetComponentsInChildren<engine::Collider2D>(true);
    for (size_t i = 0; i < cols.size(); ++i)
        for (size_t j = 0; j < cols.size(); ++j)
            if (i != j) engine::Physics2D::IgnoreCollision(cols[i], cols[j]);
}

void PhysicsTool::OpenRagDoll(engine::Transform* tran) {
    engine::SceneObject* go = tran->gameObject();
    for (engine::Rigidbody* body : go->GetComponentsInChildren<engine::Rigidbody>(false))
        body->set_velocity(Vector3::zero);
    for (engine::Collider* c : go->GetComponentsInChildren<engine::Collider>(false)) c->set_enabled(true);
}

bool PhysicsTool::RayGroup(const std::vector<engine::Ray>& rayAry, float distance, int layoutMask,
                           bool debug) {
    engine::RaycastHit hit;
    for (const engine::Ray& ray : rayAry) {
        if (debug) {
            if (drawLine)
                engine::CallOut::Run("PhysicsTool.drawLine", drawLine, ray.origin, ray.origin + ray.direction,
                                     engine::Color::red, 1.0f);
            else
                engine::DebugDraw::DrawLine(ray.origin, ray.origin + ray.direction, engine::Color::red, 1.0f);
        }
        // The hit details stay local; callers learn only whether something was hit, and an empty
        // list gives false.
        if (engine::Physics::Raycast(ray, hit, distance, layoutMask)) return true;
    }
    return false;
}

// Vertices shift by p - c in world space, then the transform moves by c - p, so the two cancel.
// With the target at x = 0 and the bounds centre at x = 2, a vertex at x = 3 goes to 1, and moving
// the target to 2 brings it back to 3.
void PhysicsTool::PivotCenter(engine::MeshFilter* meshFilter, engine::Transform* target) {
    engine::Mesh* mesh = meshFilter->mesh();
    if (!mesh) return;
    std::vector<Vector3> vertices = mesh->vertices();
    Vector3 c = target->TransformPoint(mesh->bounds().center);
    Vector3 p = target->position();
    for (Vector3& v : vertices) {
        // Both conversions rely on the target's old position, so set_position must come after this
        // loop.
        Vector3 w = target->TransformPoint(v);
        v = target->InverseTransformPoint(w + (p - c));
    }
    mesh->set_vertices(std::move(vertices));
    meshFilter->set_mesh(mesh);
    target->set_position(c);
    if (auto* collider = target->gameObject()->GetComponent<engine::MeshCollider>()) {
        // Clearing first makes the next assignment a real change even if the collider already held
        // this mesh.
        collider->set_sharedMesh(nullptr);
        collider->set_sharedMesh(meshFilter->mesh());
    }
}

std::vector<float> PhysicsTool::OffsetAry(float distance, int rayCount) {
    std::vector<float> out;
    // For distance 10 and 5 rays the step is 2, giving -5, -3, -1, 1, 3: the far end, +5, is left
    // out. A count of zero or less gives an empty list.
    for (int i = 0; i < rayCount; ++i) out.push_back(distance / rayCount * i - distance * 0.5f);
    return out;
}

std::vector<float> PhysicsTool::OffsetZeroAry(float distance, int rayCount) {
    std::vector<float> out;
    // The first value is 0 also for rayCount 0 (where the step would be infinite).
    for (int i = 0; i <= rayCount; ++i) out.push_back(i == 0 ? 0.0f : distance / rayCount * i);
    return out;
}

bool PhysicsTool::CheckInCapsule(const Vector3& worldPoint, const Vector3& center, const Vector3& point1,
                                 const Vector3& point2, float radius) {
    float dx = worldPoint.x - center.x;
    float dy = worldPoint.y - center.y;
    // Too far from the axis in x and y rules out the end spheres as well, so the later tests only
    // settle z. With radius 1 and ends at z = 2 and -2, (0, 0, 2.5) passes through point1's sphere
    // and (0, 0, 3.5) fails.
    if (std::sqrt(dx * dx + dy * dy) > radius) return false;
    if (point2.z < worldPoint.z && worldPoint.z < point1.z) return true;
    if (Vector3::Distance(worldPoint, point1) < radius) return true;
    return Vector3::Distance(worldPoint, point2) < radius;
}

Vector3 PhysicsTool::FindMaxY(engine::Transform* center, engine::Mesh* mesh) {
    const auto& vertices = mesh->vertices();
    if (vertices.empty()) return Vector3::zero;
    Vector3 best = center->TransformPoint(vertices[0]);
    for (size_t i = 1; i < vertices.size(); ++i) {
        // Heights are compared after the transform, since rotation can change which vertex is
        // highest.
        Vector3 w = center->TransformPoint(vertices[i]);
        if (w.y > best.y) best = w;
    }
    return best;
}

}  // namespace Plugins::Tessor
