#include "Engine/Physics/MouseEvents.h"

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Input/Input.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Render/Camera.h"

namespace engine {

namespace {
struct State {
    bool hooked = false;
    Ref<SceneObject> hovered;
    Ref<SceneObject> pressed;
};
State& S() {
    static State s;
    return s;
}

// Calls `fn` on every enabled behaviour of `go`, over a snapshot of handles:
// a handler may destroy its neighbours or the object itself.
template <typename Fn>
void Send(SceneObject* go, Fn fn) {
    if (!go || !go->activeInHierarchy()) return;
    std::vector<Ref<Behaviour>> targets;
    for (Behaviour* b : go->GetComponents<Behaviour>()) targets.emplace_back(b);
    for (const Ref<Behaviour>& r : targets) {
        Behaviour* b = r.TryGet();
        if (!b || !b->isActiveAndEnabled()) continue;
        PlayerLoop::Guard([&] { fn(*b); });
    }
}

SceneObject* UnderPointer() {
    Camera* cam = Camera::main();
    if (!cam) return nullptr;
    Ray ray = cam->ScreenPointToRay(Input::mousePosition());
    RaycastHit hit;
    if (!Physics::Raycast(ray, hit, cam->farClipPlane, cam->cullingMask & Physics::DefaultRaycastLayers))
        return nullptr;
    return hit.collider ? hit.collider->gameObject() : nullptr;
}
}  // namespace

void MouseEvents::EnsureHooked() {
    if (S().hooked) return;
    S().hooked = true;
    Input::EnsureHooked();
    PlayerLoop::AddHook(
        LoopStage::Input, [] { MouseEvents::Process(); }, 50);
}

SceneObject* MouseEvents::hovered() { return S().hovered.TryGet(); }

void MouseEvents::Reset() {
    S().hovered = nullptr;
    S().pressed = nullptr;
}

void MouseEvents::Process() {
    State& s = S();
    SceneObject* now = UnderPointer();
    SceneObject* before = s.hovered.TryGet();
    if (now != before) {
        s.hovered = now;
        Send(before, [](Behaviour& b) { b.OnMouseExit(); });
        Send(s.hovered.TryGet(), [](Behaviour& b) { b.OnMouseEnter(); });
    }
    Send(s.hovered.TryGet(), [](Behaviour& b) { b.OnMouseOver(); });

    if (Input::GetMouseButtonDown(0)) {
        s.pressed = s.hovered.TryGet();
        Send(s.pressed.TryGet(), [](Behaviour& b) { b.OnMouseDown(); });
    } else if (Input::GetMouseButton(0)) {
        Send(s.pressed.TryGet(), [](Behaviour& b) { b.OnMouseDrag(); });
    }
    if (Input::GetMouseButtonUp(0) && !s.pressed.IsEmpty()) {
        SceneObject* pressed = s.pressed.TryGet();
        s.pressed = nullptr;
        const bool same = pressed && pressed == s.hovered.TryGet();
        Ref<SceneObject> keep(pressed);
        Send(pressed, [](Behaviour& b) { b.OnMouseUp(); });
        if (same) Send(keep.TryGet(), [](Behaviour& b) { b.OnMouseUpAsButton(); });
    }
}

}  // namespace engine
