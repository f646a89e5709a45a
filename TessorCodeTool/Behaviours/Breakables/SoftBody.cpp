/*
 * Makes a mesh wobble like jelly by tying each vertex to its own damped spring in world space.
 * Start swaps the filter's mesh for a private copy and records where the vertices stand; each
 * FixedUpdate pulls the springs towards the places the source mesh would have now and writes a
 * blend of the two into the copy. The source mesh is only read, and OnDestroy puts it back.
 */
#include "TessorCodeTool/Behaviours/Breakables/SoftBody.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Render/MeshFilter.h"
#include "TessorCode/Utility/FiniteCheck.h"

using namespace engine;

namespace Tessor {

// One spring step, with no delta time in it, so the feel depends on the fixed step rate. With m 1,
// k 1, d 0.75 and a target 1 unit away, the first step moves 0.75; the second moves 0.75 again, to
// 1.5, and overshoots.
void SoftBody::JellyVertex::Shake(const Vector3& target, float m, float k, float d) {
    force = (target - position) * k;
    velocity = (velocity + force / m) * d;
    position += velocity;
    if ((force / m + force + velocity).magnitude() < 0.001f) position = target;
}

void SoftBody::Start() {
    auto* mf = GetComponent<MeshFilter>();
    Mesh* shared = mf ? mf->sharedMesh() : nullptr;
    if (!shared) {
        Log::Error("SoftBody on '" + gameObject()->name() + "': no mesh to wobble");
        return;
    }
    source_ = shared;
    Mesh* copy = Mesh::Copy(*shared);
    copy_ = copy;
    mf->set_sharedMesh(copy);
    filter_ = mf;
    renderer_ = GetComponent<MeshRenderer>();
    // Springs start at the vertices' present world positions, so an object that has not moved
    // shows no wobble.
    const Matrix4x4& toWorld = transform()->localToWorldMatrix();
    const auto& verts = shared->vertices();
    jv_.clear();
    jv_.reserve(verts.size());
    for (size_t i = 0; i < verts.size(); ++i)
        jv_.emplace_back(static_cast<int>(i), toWorld.MultiplyPoint3x4(verts[i]));
}

void SoftBody::OnDestroy() {
    // The filter shows the original mesh again (when it still shows our copy):
    // removing the wobble must not leave the object with no mesh.
    MeshFilter* mf = filter_.TryGet();
    Mesh* copy = copy_.TryGet();
    if (mf && copy && mf->sharedMesh() == copy) mf->set_sharedMesh(source_.TryGet());
    if (copy) Object::DestroyImmediate(copy);
}

void SoftBody::FixedUpdate() {
    Mesh* src = source_.TryGet();
    Mesh* shown = copy_.TryGet();
    if (!src || !shown || jv_.empty()) return;
    // Written as a negated test so that a NaN mass is refused too; Shake divides by mass.
    if (!(mass > 0.0f) || !AllFinite(mass, stiffness, damping)) {
        warnSettings_.Warning("SoftBody on '" + gameObject()->name() +
                              "': mass must be above zero (and the settings finite numbers)");
        return;
    }
    // Each step begins from the undeformed vertices, so the blend below does not pile up from step
    // to step.
    work_ = src->vertices();
    if (work_.size() != jv_.size()) return;  // the source mesh was edited: keep the last shape
    const Matrix4x4& toWorld = transform()->localToWorldMatrix();
    const Matrix4x4 toLocal = transform()->worldToLocalMatrix();
    // World bounds of what is shown; without a renderer, the source mesh's bounds placed in the world.
    float top, height;
    if (MeshRenderer* r = renderer_.TryGet()) {
        Bounds b = r->bounds();
        top = b.max().y;
        height = b.size().y;
    } else {
        Bounds lb = src->bounds();
        float lo = INFINITY, hi = -INFINITY;
        // The three bits of c pick the signs: 5 gives +x, -y, +z. All eight corners are tried
        // because a rotated box may have any of them highest.
        for (int c = 0; c < 8; ++c) {
            Vector3 e = lb.extents;
            Vector3 corner =
                lb.center + Vector3((c & 1) ? e.x : -e.x, (c & 2) ? e.y : -e.y, (c & 4) ? e.z : -e.z);
            float y = toWorld.MultiplyPoint3x4(corner).y;
            lo = std::min(lo, y), hi = std::max(hi, y);
        }
        top = hi;
        height = hi - lo;
    }
    // A flat mesh lies entirely at its top: it wobbles fully instead of dividing by zero.
    const bool flat = !(height > 1e-6f) || !std::isfinite(height);
    const float full = std::clamp(intensity, 0.0f, 1.0f);
    for (JellyVertex& j : jv_) {
        Vector3& v = work_[static_cast<size_t>(j.index)];
        if (!AllFinite(v)) continue;
        const Vector3 t = toWorld.MultiplyPoint3x4(v);
        // The weight falls with depth below the top: at intensity 1, top 4 and height 2, a vertex
        // at y 4 gets 1, at y 3 gets 0.5 and at y 2 stays rigid.
        const float h = flat ? full : std::clamp(intensity * (1.0f - (top - t.y) / height), 0.0f, 1.0f);
        j.Shake(t, mass, stiffness, damping);
        // A spring that has run off to infinity or NaN restarts at rest on its target; otherwise
        // the bad value would carry into each later step.
        if (!AllFinite(j.position)) j = JellyVertex(j.index, t);
        v = Vector3::Lerp(v, toLocal.MultiplyPoint3x4(j.position), h);
    }
    shown->set_vertices(work_);
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::SoftBody;
    engine::reflect::Class<SoftBody>("Tessor.SoftBody")
        .Constructible()
        .Field("intensity", &SoftBody::intensity)
        .Field("mass", &SoftBody::mass)
        .Field("stiffness", &SoftBody::stiffness)
        .Field("damping", &SoftBody::damping);
}
