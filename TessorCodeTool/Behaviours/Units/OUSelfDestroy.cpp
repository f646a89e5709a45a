/*
 * Notes the real time in Start and, once time has passed, calls onCheckDestroy and destroys the
 * object.
 */
#include "TessorCodeTool/Behaviours/Units/OUSelfDestroy.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

namespace Tessor {

void OUSelfDestroy::Start() { counter = Time::realtimeSinceStartupAsDouble(); }

void OUSelfDestroy::Update() {
    if (Time::realtimeSinceStartupAsDouble() - counter < static_cast<double>(time)) return;
    // Taken before the callback, which may destroy the object and this component with it; the
    // members are touched again only after the check below.
    Ref<SceneObject> go(gameObject());
    if (onCheckDestroy) (void)onCheckDestroy();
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
