/*
 * Update sums frame times and, on reaching time, switches the object off and sets isActive, which
 * blocks further counting until StartTime clears it.
 */
#include "TessorCodeTool/Behaviours/Units/OUTimeInActive.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"

namespace Tessor {

// Leaves the object's active state alone. Re-enabling the object without this call does not
// restart the countdown.
void OUTimeInActive::StartTime() {
    isActive = false;
    counter = 0.0;
}

void OUTimeInActive::Update() {
    if (isActive) return;
    counter += static_cast<double>(engine::Time::deltaTime());
    if (counter >= static_cast<double>(time)) {
        counter = 0.0;
        isActive = true;
        gameObject()->SetActive(false);
    }
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::OUTimeInActive;
    engine::reflect::Class<OUTimeInActive>("Tessor.OUTimeInActive")
        .Constructible()
        .Field("time", &OUTimeInActive::time)
        .Method("StartTime", &OUTimeInActive::StartTime);
}
