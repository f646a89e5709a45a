/*
 * Measures an offset between two transforms once in Awake and reapplies it in every Update, so
 * constraint follows the position of source but not its rotation.
 */
#include "TessorCodeTool/Behaviours/Units/OUConstraint.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

namespace Tessor {

void OUConstraint::Awake() {
    Transform* c = constraint.TryGet();
    Transform* s = source.TryGet();
    if (!c || !s) {
        Log::Warning("OUConstraint on '" + gameObject()->name() + "': constraint or source is not set");
        return;
    }
    // World space difference: constraint at (3,0,0) and source at (1,0,0) store (2,0,0). If a
    // reference is missing, offsetPos keeps the value it had.
    offsetPos = c->position() - s->position();
}

void OUConstraint::Update() {
    Transform* c = constraint.TryGet();
    Transform* s = source.TryGet();
    if (c && s) c->set_position(s->position() + offsetPos);
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::OUConstraint;
    engine::reflect::Class<OUConstraint>("Tessor.OUConstraint")
        .Constructible()
        .Field("constraint", &OUConstraint::constraint)
        .Field("source", &OUConstraint::source)
        .Field("offsetPos", &OUConstraint::offsetPos);
}
