/*
 * Traces a laser path anew each frame, starting at the object and turning at each mirror, and
 * hands the collected points to the line renderer. One length budget, maxLen, is shared by all
 * segments.
 */
#include "TessorCodeTool/Behaviours/Shooting/ReflectShoot.h"

#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

namespace Tessor {

namespace {
// Each bounce starts this far off the mirror so that it cannot meet the same mirror again at once.
constexpr float kBounceOffset = 1e-3f;
}  // namespace

void ReflectShoot::Update() {
    LineRenderer* line = lineRenderer.TryGet();
    if (!line) {
        warnNoLine_.Warning("ReflectShoot on '" + gameObject()->name() + "': no line renderer");
        return;
    }
    std::vector<Vector3> pts{transform()->position()};
    Vector3 origin = transform()->position(), dir = transform()->forward();
    float remaining = maxLen;
    // The count limits rays, not bounces: 3 allows three segments, so at most two turns are drawn.
    // Zero or less leaves just the starting point.
    for (int i = 0; i < reflectionCount; ++i) {
        RaycastHit hit;
        if (remaining > 0 && Physics::Raycast(origin, dir, hit, remaining, Physics::AllLayers)) {
            pts.push_back(hit.point);
            SceneObject* other = hit.collider ? hit.collider->gameObject() : nullptr;
            // The struck point is already stored, so the line ends on the surface of anything that
            // is not a mirror.
            if (!other || !other->CompareTag("Mirror")) break;
            // From 100, mirrors met after 30 and then 50 units leave 70 and then 20.
            remaining -= hit.distance;
            // A ray going (0.6, -0.8, 0) onto a floor with normal (0, 1, 0) leaves as (0.6, 0.8,
            // 0). Normalizing keeps rounding from building up over bounces, since `remaining` is a
            // distance only along a unit direction.
            dir = Vector3::Reflect(dir, hit.normal).normalized();
            origin = hit.point + dir * kBounceOffset;
        } else {
            pts.push_back(origin + dir * remaining);
        }
    }
    line->SetPositions(pts);
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::ReflectShoot;
    engine::reflect::Class<ReflectShoot>("Tessor.ReflectShoot")
        .Constructible()
        .Field("lineRenderer", &ReflectShoot::lineRenderer)
        .Field("reflectionCount", &ReflectShoot::reflectionCount)
        .Field("maxLen", &ReflectShoot::maxLen);
}
