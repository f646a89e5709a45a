/*
 * Scans a cone of sight for targets and draws the visible area as a fan, both only while isSight
 * is set. Awake builds the counter that Update ticks, and its callback rebuilds visibleTargets and
 * hands a copy to onCatch. LateUpdate casts rays across the cone, bisects wherever two neighbours
 * disagree, and refills the one mesh that Start made and OnDestroy removes. The scan and the fan
 * share viewRadius, viewAngle and obstacleMask, so what is drawn roughly matches what is seen.
 */
#include "TessorCodeTool/Behaviours/Sight/FieldOfView.h"

#include <cmath>

#include "Engine/Core/CallOut.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

namespace Tessor {

namespace {
constexpr float kDeg2RadFieldOfView = 0.017453292f;

// Climbs the parent chain from t, so self and anything below it count as own; a null t gives
// false.
bool IsOwn(const Transform* self, const Transform* t) {
    for (const Transform* p = t; p; p = p->parent())
        if (p == self) return true;
    return false;
}
}  // namespace

void FieldOfView::Awake() {
    // The callback captures a bare this, so a copy of ft must not outlive the component.
    ft = FloatTimeCounter(0.2f, [this] { FindVisibleTargets(); });
}

void FieldOfView::Start() {
    auto* mesh = new Mesh("View Mesh");
    viewMesh = mesh;
    // Without a filter the mesh is still made and refilled each frame, just not shown.
    if (MeshFilter* mf = viewMeshFilter.TryGet())
        mf->set_sharedMesh(mesh);
    else
        Log::Warning("FieldOfView on '" + gameObject()->name() +
                     "': no viewMeshFilter, the fan is not shown");
}

void FieldOfView::OnDestroy() {
    if (Mesh* m = viewMesh.TryGet()) Object::DestroyImmediate(m);
}

void FieldOfView::Update() {
    if (isSight) ft.IsReachSus();
}

void FieldOfView::LateUpdate() {
    if (isSight) DrawFieldOfView();
}

// Does not scan at once: visibleTargets stays as it was until the counter next completes.
void FieldOfView::OpenView() {
    if (MeshFilter* mf = viewMeshFilter.TryGet()) mf->gameObject()->SetActive(true);
    isSight = true;
}

void FieldOfView::CloseView() {
    if (MeshFilter* mf = viewMeshFilter.TryGet()) mf->gameObject()->SetActive(false);
    // No timed scan runs while closed, so old targets would otherwise stay listed.
    visibleTargets.clear();
    isSight = false;
}

// Yaw 0 points along +z and 90 along +x, as sin feeds x and cos feeds z. A local angle first gets
// the component's own yaw added.
Vector3 FieldOfView::DirFromAngle(float angle, bool angleIsGlobal) const {
    if (!angleIsGlobal) angle += transform()->eulerAngles().y;
    return {std::sin(angle * kDeg2RadFieldOfView), 0, std::cos(angle * kDeg2RadFieldOfView)};
}

ViewCastInfo FieldOfView::ViewCast(float globalAngle) {
    const Vector3 dir = DirFromAngle(globalAngle, true);
    const Vector3 pos = transform()->position();
    RaycastHit hit;
    if (Physics::Raycast(pos, dir, hit, viewRadius, obstacleMask))
        return {true, hit.point, hit.distance, globalAngle};
    // A miss ends at full radius with dst set to viewRadius, so two misses differ by 0 in length
    // and never look like an edge.
    return {false, pos + dir * viewRadius, viewRadius, globalAngle};
}

// Halves the angle between two differing rays: a moves up while the middle ray resembles minCast,
// otherwise b moves down. From 10 and 12 degrees the first try is 11, and four rounds leave a gap
// of 0.125. A side that never moved keeps its default point, which DrawFieldOfView tests against
// zero and skips.
EdgeInfo FieldOfView::FindEdge(const ViewCastInfo& minCast, const ViewCastInfo& maxCast) {
    float a = minCast.angle, b = maxCast.angle;
    Vector3 pa, pb;
    for (int i = 0; i < edgeResolveIterations; ++i) {
        const float m = (a + b) / 2;
        const ViewCastInfo c = ViewCast(m);
        // The length test separates two obstacles at different depths, where both rays hit.
        const bool far = c.hit != minCast.hit || std::fabs(minCast.dst - c.dst) > edgeDstThreshold;
        if (far) {
            b = m;
            pb = c.point;
        } else {
            a = m;
            pa = c.point;
        }
    }
    return {pa, pb};
}

void FieldOfView::DrawFieldOfView() {
    Mesh* mesh = viewMesh.TryGet();
    const float fSteps = std::nearbyint(viewAngle * meshResolution);  // halves to the even one
    // The finite and upper bounds come before the cast because converting NaN or an oversized
    // float to int is undefined.
    const int steps = std::isfinite(fSteps) && fSteps > 0 && fSteps < 1e6f ? static_cast<int>(fSteps) : 0;
    points_.clear();
    if (steps == 0)
        warnSteps_.Warning("FieldOfView on '" + gameObject()->name() +
                           "': viewAngle x meshResolution gives no ray, the fan is empty");
    if (steps > 0) {
        // Dividing by the rounded count makes the last ray land on the cone's border: 10 degrees
        // at 0.25 rays per degree is 2.5, rounded to 2 steps of 5, with rays at -5, 0 and 5.
        const float stepAngle = viewAngle / static_cast<float>(steps);
        const float yaw = transform()->eulerAngles().y;
        ViewCastInfo prev;
        for (int i = 0; i <= steps; ++i) {
            const ViewCastInfo cast = ViewCast(yaw - viewAngle / 2 + stepAngle * static_cast<float>(i));
            if (i > 0) {
                const bool exceeded = std::fabs(prev.dst - cast.dst) > edgeDstThreshold;
                if (prev.hit != cast.hit || (prev.hit && cast.hit && exceeded)) {
                    // Edge points go in before the current ray's end, keeping the outline in
                    // angular order as the triangles need.
                    const EdgeInfo edge = FindEdge(prev, cast);
                    if (edge.pointA != Vector3::zero) points_.push_back(edge.pointA);
                    if (edge.pointB != Vector3::zero) points_.push_back(edge.pointB);
                }
            }
            points_.push_back(cast.point);
            prev = cast;
        }
    }
    if (!mesh) return;
    // Ray ends are in world space but vertices are local to this transform, so the filter's object
    // must share its pose for the fan to line up.
    const Matrix4x4 toLocal = transform()->worldToLocalMatrix();
    vertices_.assign(1, Vector3::zero);
    for (const Vector3& p : points_) vertices_.push_back(toLocal.MultiplyPoint3x4(p));
    triangles_.clear();
    // Vertex 0 is the apex, so point k sits at vertex k + 1; three points give (0,1,2) and
    // (0,2,3). Writing k + 1 < size avoids unsigned wrap on an empty list.
    for (size_t k = 0; k + 1 < points_.size(); ++k)
        triangles_.insert(triangles_.end(), {0, static_cast<int>(k + 1), static_cast<int>(k + 2)});
    // Clearing first drops the previous triangles, which could index past a shorter vertex list,
    // and blanks the fan when there are no points.
    mesh->Clear();
    if (points_.empty()) return;  // nothing to draw
    mesh->set_vertices(vertices_);
    mesh->set_triangles(triangles_);
    mesh->RecalculateNormals();
}

// Adds one entry per collider found, so an object with two matching colliders is listed twice. It
// does not test isSight, so a direct call works on a closed view too.
void FieldOfView::FindVisibleTargets() {
    visibleTargets.clear();
    if (targetMask == 0) {
        warnMask_.Warning("FieldOfView on '" + gameObject()->name() + "': targetMask names no layer");
        return;
    }
    Transform* self = transform();
    const Vector3 pos = self->position();
    const Vector3 forward = self->forward();
    for (Collider* c : Physics::OverlapSphere(pos, viewRadius, targetMask)) {
        Transform* t = c->transform();
        if (IsOwn(self, t)) continue;  // our own colliders are not seen
        const Vector3 to = t->position() - pos;
        const float dist = to.magnitude();
        // Guards the division below; the negated form also rejects NaN.
        if (!(dist > 1e-6f)) continue;
        const Vector3 dir = to / dist;
        // The angle is measured in 3D, so height counts against the cone although the fan is flat.
        // The ray stops at dist, so obstacles behind the target do not hide it.
        if (Vector3::Angle(forward, dir) < viewAngle / 2 && !Physics::Raycast(pos, dir, dist, obstacleMask))
            visibleTargets.emplace_back(t);
    }
    // onCatch is not called for an empty scan, so listeners get no notice when the last target is
    // lost.
    if (visibleTargets.empty()) return;
    const auto found = visibleTargets;  // a listener may change the list or close the view
    Ref<FieldOfView> alive(this);
    {
        // The listener may destroy the guard, replace or clear itself, throw,
        // or look again from inside (a chain stopped past the depth).
        static engine::CallOutDepth catchDepth;
        engine::CallOutScope pass(catchDepth, "FieldOfView.onCatch");
        if (!pass) return;
        engine::CallOut::Run("FieldOfView.onCatch", onCatch, found);
    }
    // alive is tested first because isDebug is a member and must not be read once the listener
    // destroyed the component.
    if (alive.IsNull() || !isDebug) return;
    std::string line = "找到人物 ";
    for (const Ref<Transform>& t : found)
        if (Transform* tr = t.TryGet()) line += "\n" + tr->gameObject()->name();
    Log::Info(line);
}

}  // namespace Tessor

// Runtime state such as visibleTargets, viewMesh, onCatch and ft is not registered.
RTTR_REGISTRATION {
    using Tessor::FieldOfView;
    engine::reflect::Class<FieldOfView>("Tessor.FieldOfView")
        .Constructible()
        .Field("viewRadius", &FieldOfView::viewRadius)
        .Field("viewAngle", &FieldOfView::viewAngle)
        .Field("targetMask", &FieldOfView::targetMask)
        .Field("obstacleMask", &FieldOfView::obstacleMask)
        .Field("meshResolution", &FieldOfView::meshResolution)
        .Field("edgeResolveIterations", &FieldOfView::edgeResolveIterations)
        .Field("edgeDstThreshold", &FieldOfView::edgeDstThreshold)
        .Field("viewMeshFilter", &FieldOfView::viewMeshFilter)
        .Field("isDebug", &FieldOfView::isDebug)
        .Field("isSight", &FieldOfView::isSight)
        .Method("OpenView", &FieldOfView::OpenView)
        .Method("CloseView", &FieldOfView::CloseView)
        .Method("FindVisibleTargets", &FieldOfView::FindVisibleTargets)
        .Method("DrawFieldOfView", &FieldOfView::DrawFieldOfView);
}
