/*
 * Adds up frame time while active and fires onCall when the sum reaches time.
 */
#include "TessorCodeTool/Behaviours/Units/OUTimeCall.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

namespace Tessor {

void OUTimeCall::Update() {
    if (!isActive) return;
    counter += static_cast<double>(Time::deltaTime());
    if (counter < static_cast<double>(time)) return;
    // Cleared before the call, so a callback can set isActive again; counter must then be reset
    // too for a new wait.
    if (!isLoop) isActive = false;
    if (onCall) onCall(arg);
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::OUTimeCall;
    engine::reflect::Class<OUTimeCall>("Tessor.OUTimeCall")
        .Constructible()
        .Field("time", &OUTimeCall::time)
        .Field("arg", &OUTimeCall::arg)
        .Field("isLoop", &OUTimeCall::isLoop);
}
