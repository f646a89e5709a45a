#pragma once
// Small physics and mesh helpers over the engine's 3D and 2D physics.
#include <functional>
#include <vector>

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Ray.h"
#include "Engine/Math/Vector3.h"

namespace engine {
class Collider;
class Mesh;
class MeshFilter;
}  // namespace engine

namespace Plugins::Tessor {

// Small physics and mesh helpers.
class PhysicsTool {
public:
    PhysicsTool() = default;

    // Receives the debug lines of RayGroup (start, end, colour, seconds on screen).
    // When empty they go to the engine's debug lines (engine::DebugDraw).
    static inline std::function<void(const engine::Vector3&, const engine::Vector3&, const engine::Color&,
                                     float)>
        drawLine;

    // Stops collisions between every pair of colliders on `go` and its
    // descendants, inactive ones included.
    static void IgnoreChildCollider(engine::SceneObject* go);
    // Stops collisions between `col` and every other collider of `go`'s tree.
    static void IgnoreChildCollider(engine::SceneObject* go, engine::Collider* col);
    static void IgnoreChildCollider2D(engine::SceneObject* go);
    // Zero velocity on every body and enables every collider of the active tree under `tran`.
    static void OpenRagDoll(engine::Transform* tran);
    // Casts the rays in order up to `distance` against `layoutMask`; true at the
    // first hit (later rays are not cast). `debug` draws each cast ray in red for 1 s.
    static bool RayGroup(const std::vector<engine::Ray>& rayAry, float distance, int layoutMask, bool debug);
    // Moves the mesh's pivot to the centre of its bounds, keeping it in place in the world.
    static void PivotCenter(engine::MeshFilter* meshFilter, engine::Transform* target);
    // (distance / rayCount) * i - distance / 2, for i in 0 .. rayCount-1.
    static std::vector<float> OffsetAry(float distance, int rayCount);
    // (distance / rayCount) * i, for i in 0 .. rayCount.
    static std::vector<float> OffsetZeroAry(float distance, int rayCount);
    // A point against a capsule whose axis runs along world z through center's x, y;
    // point1 is the end sphere with the greater z.
    static bool CheckInCapsule(const engine::Vector3& worldPoint, const engine::Vector3& center,
                               const engine::Vector3& point1, const engine::Vector3& point2, float radius);
    // The vertex of `mesh` with the greatest world y (the first on ties); zero for an empty mesh.
    engine::Vector3 FindMaxY(engine::Transform* center, engine::Mesh* mesh);
};

}  // namespace Plugins::Tessor
