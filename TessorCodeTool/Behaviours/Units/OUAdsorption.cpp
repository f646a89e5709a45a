/*
 * Drops the object onto whatever a ray along its own down direction hits, then removes the
 * component in the same call.
 */
#include "TessorCodeTool/Behaviours/Units/OUAdsorption.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

namespace Tessor {

void OUAdsorption::Awake() {
    Transform* t = transform();
    RaycastHit hit;
    if (Physics::Raycast(t->position(), -t->up(), hit, Physics::Infinity, Physics::AllLayers)) {
        // The lift is half the collider's world height: with the bounds centre at 5 and bottom at
        // 4, the object ends 1 above the hit.
        float lift = 0.0f;
        if (auto* col = GetComponent<Collider>()) {
            Bounds b = col->bounds();
            lift = b.center.y - b.min().y;
        }
        t->set_position(hit.point + Vector3(0, lift, 0));
    }
    Object::DestroyImmediate(this);
}

}  // namespace Tessor

RTTR_REGISTRATION { engine::reflect::Class<Tessor::OUAdsorption>("Tessor.OUAdsorption").Constructible(); }
