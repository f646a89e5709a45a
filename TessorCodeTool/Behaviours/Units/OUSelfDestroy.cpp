#include "TessorCodeTool/Behaviours/Units/OUSelfDestroy.h"

#include "Engine/Core/CallOut.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

namespace Tessor {

void OUSelfDestroy::Start() { counter = Time::realtimeSinceStartupAsDouble(); }

namespace {
// Checks on the stack, over every unit: one that runs a unit's Update again
// (due again at once) is stopped past the depth.
CallOutDepth selfDestroyCheckDepth;
}  // namespace

void OUSelfDestroy::Update() {
    if (Time::realtimeSinceStartupAsDouble() - counter < static_cast<double>(time)) return;
    Ref<SceneObject> go(gameObject());
    if (onCheckDestroy) {
        // A copy: the check may replace or clear itself. One that throws is
        // logged and the object still goes.
        CallOutScope pass(selfDestroyCheckDepth, "OUSelfDestroy.onCheckDestroy");
        if (pass) CallOut::Run("OUSelfDestroy.onCheckDestroy", onCheckDestroy);
    }
    SceneObject* o = go.TryGet();
    if (!o) return;  // the callback removed it already
    counter = Time::realtimeSinceStartupAsDouble();
    o->SetActive(false);
    Object::DestroyImmediate(o);
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::OUSelfDestroy;
    engine::reflect::Class<OUSelfDestroy>("Tessor.OUSelfDestroy")
        .Constructible()
        .Field("time", &OUSelfDestroy::time);
}
