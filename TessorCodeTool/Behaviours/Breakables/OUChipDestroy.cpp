/*
 * Counts through two phases, a wait and then a shrink, and destroys the piece's object when the
 * second ends. The second counter starts only once the first has passed delay.
 */
#include "TessorCodeTool/Behaviours/Breakables/OUChipDestroy.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

namespace Tessor {

void OUChipDestroy::Awake() {
    startScale = transform()->localScale();
    // Half the starting x scale per second; a different speed has to be set after Awake.
    speed = startScale.x / 2;
}

void OUChipDestroy::Update() {
    const float dt = Time::deltaTime();
    delayCounter += static_cast<double>(dt);
    if (delayCounter <= static_cast<double>(delay)) return;
    counter += static_cast<double>(dt);
    if (counter >= static_cast<double>(time)) {
        gameObject()->SetActive(false);
        Object::DestroyImmediate(gameObject());
        // The object and this component are gone, so nothing below may run.
        return;
    }
    const float d = speed * dt;
    Vector3 s = transform()->localScale();
    // x alone decides when the scale drops to zero, which keeps it from going negative on x and
    // turning the piece inside out.
    if (s.x - d <= 0.0f)
        transform()->set_localScale(Vector3::zero);
    else
        transform()->set_localScale({s.x - d, s.y - d, s.z - d});
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::OUChipDestroy;
    engine::reflect::Class<OUChipDestroy>("Tessor.OUChipDestroy")
        .Constructible()
        .Field("time", &OUChipDestroy::time)
        .Field("speed", &OUChipDestroy::speed)
        .Field("delay", &OUChipDestroy::delay);
}
