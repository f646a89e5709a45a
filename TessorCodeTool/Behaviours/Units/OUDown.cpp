/*
 * Holds a 2D body hidden and kinematic from Awake until displayTime has passed, then shows it,
 * makes it dynamic and lets DropLater push it one frame later. The component then destroys itself,
 * while its object stays.
 */
#include "TessorCodeTool/Behaviours/Units/OUDown.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/NumberText.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/Reflect/Register.h"

using namespace engine;

namespace Tessor {

void OUDown::Awake() {
    if (sr.IsNull()) sr = GetComponent<SpriteRenderer>();
    if (c2d.IsNull()) c2d = GetComponent<Rigidbody2D>();
    // Stores the starting moment, not a running sum; the real-time clock ignores time scaling.
    counter = Time::realtimeSinceStartupAsDouble();
    if (auto* s = sr.TryGet()) s->set_enabled(false);
    if (auto* b = c2d.TryGet()) b->set_bodyType(RigidbodyType2D::Kinematic);
    if (sr.IsNull() || c2d.IsNull())
        Log::Warning("OUDown on '" + gameObject()->name() + "': no sprite renderer or 2D body");
}

void OUDown::Update() {
    // Tested before isState, so the key also works during the wait.
    if (Input::GetKeyDown(KeyCode::A)) {
        if (auto* b = c2d.TryGet()) b->AddForce(Vector2(0, downForce), ForceMode2D::Impulse);
        Log::Info("设置力度A" + text::FormatSingle(downForce));
    }
    if (isState) return;
    if (Time::realtimeSinceStartupAsDouble() - counter >= static_cast<double>(displayTime)) {
        if (auto* s = sr.TryGet()) s->set_enabled(true);
        if (auto* b = c2d.TryGet()) b->set_bodyType(RigidbodyType2D::Dynamic);
        // Set before the routine starts, so the next Update cannot start a second one.
        isState = true;
        StartRoutine(DropLater());
    }
}

Routine OUDown::DropLater() {
    // The frame's wait puts the impulse after the switch to a dynamic body.
    co_await NextFrame{};
    if (auto* b = c2d.TryGet()) b->AddForce(Vector2(0, downForce), ForceMode2D::Impulse);
    // Must stay last, as no member may be touched afterwards.
    Object::DestroyImmediate(this);
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::OUDown;
    engine::reflect::Class<OUDown>("Tessor.OUDown")
        .Constructible()
        .Field("displayTime", &OUDown::displayTime)
        .Field("sr", &OUDown::sr)
        .Field("c2d", &OUDown::c2d)
        .Field("downForce", &OUDown::downForce);
}
