/*
 * Sweeps shapes forward through the physics scene and draws the outcome. Update takes the start
 * and direction from the transform, checks the settings with Usable, casts, and passes the outcome
 * to Record; LateUpdate draws from the recorded distance. The sphere and the box share one result,
 * so with both switched on the box, which runs second, overwrites what the sphere found.
 */
#include "TessorCodeTool/Behaviours/PhysicsDraw.h"

#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Render/DebugDraw.h"
#include "TessorCode/Utility/FiniteCheck.h"

using namespace engine;

namespace Tessor {

// A new instance has both casts off and zero distance and layers, so it sweeps nothing until the
// caller fills in its settings.
PhysicsDraw* PhysicsDraw::I() {
    if (PhysicsDraw* live = mI.TryGet()) return live;
    SceneObject* go = SceneObject::Create("PhysicsDraw");
    SceneObject::DontDestroyOnLoad(go);
    mI = go->AddComponent<PhysicsDraw>();
    return mI.TryGet();
}

// Reports only the first failing setting. The negated comparisons also turn down NaN, which a
// plain "<= 0" test would let through.
bool PhysicsDraw::Usable(bool sphere) {
    std::string why;
    if (!IsPositiveFinite(maxDistance))
        why = "maxDistance is not above zero";
    else if (layerMask == 0)
        why = "layerMask names no layer";
    else if (direction.sqrMagnitude() < 1e-12f)
        why = "direction has no length";
    else if (sphere && !(sphereRadius > 0.0f))
        why = "sphereRadius is not above zero";
    else if (!sphere && !(halfExtens.x > 0.0f && halfExtens.y > 0.0f && halfExtens.z > 0.0f))
        why = "halfExtens is not above zero on every axis";
    WarnOnce& warn = sphere ? warnSphere_ : warnBox_;
    if (why.empty()) {
        // Re-arms the warning once the settings are good, so a later mistake is reported again.
        warn.Reset();
        return true;
    }
    if (warn.First())
        Log::Warning("PhysicsDraw on '" + gameObject()->name() + "': " + (sphere ? "sphere" : "box") +
                     " sweep skipped, " + why);
    return false;
}

// A miss stores the full maxDistance, so the drawn line spans the whole sweep; with maxDistance 10
// and a hit at 4 it ends at 4.
void PhysicsDraw::Record(bool hit, const RaycastHit& h) {
    if (hit && h.transform) {
        currentHitObject = h.transform->gameObject();
        currentHitDistance = h.distance;
    } else {
        currentHitObject = nullptr;
        currentHitDistance = maxDistance;
    }
}

void PhysicsDraw::Update() {
    origin = transform()->position();
    direction = transform()->forward();
    if (isSphereCast) {
        // A skipped sweep does not reach Record, so the previous result stays in place.
        if (Usable(true)) {
            RaycastHit h;
            bool hit = Physics::SphereCast(origin, sphereRadius, direction, h, maxDistance, layerMask);
            Record(hit, h);
        }
    }
    if (isBoxCast) {
        if (Usable(false)) {
            RaycastHit h;
            bool hit = Physics::BoxCast(origin, halfExtens, direction, h, boxQuater, maxDistance, layerMask);
            Record(hit, h);
        }
    }
}

void PhysicsDraw::LateUpdate() {
    if (!DebugDraw::enabled()) return;
    // Runs after Update, so the line starts from this frame's origin and the shape is drawn where
    // the sweep stopped.
    const Vector3 end = origin + direction * currentHitDistance;
    DebugDraw::DrawLine(origin, end, Color::red);
    if (isSphereCast) DebugDraw::DrawWireSphere(end, sphereRadius, Color::red);
    if (isBoxCast) DebugDraw::DrawWireBox(end, halfExtens, boxQuater, Color::red);
}

}  // namespace Tessor

// The results currentHitDistance and currentHitObject are not registered. origin and direction
// are, but Update overwrites them from the transform.
RTTR_REGISTRATION {
    using Tessor::PhysicsDraw;
    engine::reflect::Class<PhysicsDraw>("Tessor.PhysicsDraw")
        .Constructible()
        .Field("isSphereCast", &PhysicsDraw::isSphereCast)
        .Field("sphereRadius", &PhysicsDraw::sphereRadius)
        .Field("maxDistance", &PhysicsDraw::maxDistance)
        .Field("isBoxCast", &PhysicsDraw::isBoxCast)
        .Field("halfExtens", &PhysicsDraw::halfExtens)
        .Field("boxQuater", &PhysicsDraw::boxQuater)
        .Field("origin", &PhysicsDraw::origin)
        .Field("direction", &PhysicsDraw::direction)
        .Field("layerMask", &PhysicsDraw::layerMask);
}
