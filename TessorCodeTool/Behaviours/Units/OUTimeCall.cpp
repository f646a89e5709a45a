#include "TessorCodeTool/Behaviours/Units/OUTimeCall.h"

#include "Engine/Core/CallOut.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

namespace Tessor {

namespace {
// Calls of onCall on the stack, over every unit: one that calls a unit's
// Update again (due again at once) is stopped past the depth.
CallOutDepth timeCallDepth;
}  // namespace

void OUTimeCall::Update() {
    if (!isActive) return;
    counter += static_cast<double>(Time::deltaTime());
    if (counter < static_cast<double>(time)) return;
    if (!isLoop) isActive = false;
    if (!onCall) return;
    CallOutScope pass(timeCallDepth, "OUTimeCall.onCall");
    if (!pass) return;
    // A copy of the callback and of its argument: it may replace or clear
    // either, or destroy the unit.
    const std::string a = arg;
    CallOut::Run("OUTimeCall.onCall", onCall, a);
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
