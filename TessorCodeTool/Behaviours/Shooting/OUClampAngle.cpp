/*
 * Swings the yaw between two limits that Awake fixes from the object's starting yaw. Each physics
 * step RotSus first picks the direction from the last angle, then moves and writes it.
 */
#include "TessorCodeTool/Behaviours/Shooting/OUClampAngle.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/NumberText.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

namespace Tessor {

void OUClampAngle::Awake() {
    // At yaw 90 with offsets 30 and -30 the limits are 120 and 60; later changes to the offsets do
    // not move them.
    const float yaw = transform()->eulerAngles().y;
    curMax = yaw + anglerMax;
    curMin = yaw + anglerMin;
}

void OUClampAngle::FixedUpdate() {
    if (isState) RotSus();
}

void OUClampAngle::RotSus() {
    if (incrementAngler >= curMax) {
        b = false;
        Log::Info("max angle " + text::FormatSingle(incrementAngler));
    }
    if (incrementAngler <= curMin) {
        b = true;
        Log::Info("min angle " + text::FormatSingle(incrementAngler));
    }
    incrementAngler += (b ? 1.0f : -1.0f) * speed * Time::fixedDeltaTime();
    // Pitch and roll are read back and kept.
    Vector3 e = transform()->eulerAngles();
    transform()->set_eulerAngles({e.x, incrementAngler, e.z});
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::OUClampAngle;
    engine::reflect::Class<OUClampAngle>("Tessor.OUClampAngle")
        .Constructible()
        .Field("hor", &OUClampAngle::hor)
        .Field("speed", &OUClampAngle::speed)
        .Field("anglerMax", &OUClampAngle::anglerMax)
        .Field("anglerMin", &OUClampAngle::anglerMin)
        .Field("isState", &OUClampAngle::isState)
        .Method("RotSus", &OUClampAngle::RotSus);
}
