/*
 * Update sums frame times in counter until the sum reaches time, and OnEnable zeroes it so that
 * each activation gets the full delay.
 */
#include "TessorCodeTool/Behaviours/Units/OUTimeDisable.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"

void OUTimeDisable::OnEnable() { counter = 0.0; }

void OUTimeDisable::Update() {
    counter += static_cast<double>(engine::Time::deltaTime());
    if (counter >= static_cast<double>(time)) gameObject()->SetActive(false);
}

RTTR_REGISTRATION {
    engine::reflect::Class<OUTimeDisable>("OUTimeDisable")
        .Constructible()
        .Field("time", &OUTimeDisable::time);
}
