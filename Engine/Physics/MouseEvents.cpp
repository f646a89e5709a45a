#include "Engine/Physics/MouseEvents.h"

#include <string_view>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/CallOut.h"
#include "Engine/Core/DestroyBarrier.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/PointerListeners.h"
#include "Engine/Input/Input.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Render/Camera.h"

namespace engine {

namespace {
// A pointer ray as a pass made it; `firstNew` is the first instance id made after it.
struct PointerRay {
    bool valid = false;
    Ray ray;
    float length = 0;
    int mask = 0;
    int firstNew = 0;
};

struct State {
    bool hooked = false;
    Ref<SceneObject> hovered;
    Ref<SceneObject> pressed;
    // Passes without a pointer listener leave the ray out. `skipped` says the last
    // pass did, `last` is its ray; `pressRay` is the ray of a press made in such a
    // pass while the button is still down.
    bool skipped = false;
    PointerRay last;
    bool pressPending = false;
    PointerRay pressRay;
    bool inPass = false;  // Process is running its handlers
};
State& S() {
    static State s;
    return s;
}

// Calls `fn` on every enabled behaviour of `go` through CallOut, over a
// snapshot of handles: a handler may destroy its neighbours or the object itself.
template <typename Fn>
void Send(SceneObject* go, std::string_view owner, Fn fn) {
    if (!go || !go->activeInHierarchy()) return;
    std::vector<Ref<Behaviour>> targets;
    for (Behaviour* b : go->GetComponents<Behaviour>()) targets.emplace_back(b);
    for (const Ref<Behaviour>& r : targets) {
        Behaviour* b = r.TryGet();
        if (!b || !b->isActiveAndEnabled()) continue;
        CallOut::Invoke(owner, fn, *b);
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

// What a pass without listeners does instead of the ray: the same camera ray and
// the same checks and sync the query makes, so the world sees what it saw before.
PointerRay SkippedRay() {
    PointerRay r;
    Camera* cam = Camera::main();
    if (!cam) return r;
    r.ray = cam->ScreenPointToRay(Input::mousePosition());
    r.length = cam->farClipPlane;
    r.mask = cam->cullingMask & Physics::DefaultRaycastLayers;
    r.firstNew = Object::NextInstanceID();
    r.valid = PhysicsWorld::PrepareRayQuery(r.ray.origin, r.ray.direction, r.length);
    return r;
}

// The object a skipped ray would have found, asked later: the nearest hit on an
// object that already existed when the pass ran.
SceneObject* FoundBy(const PointerRay& r) {
    if (!r.valid) return nullptr;
    for (const RaycastHit& h : Physics::RaycastAll(r.ray, r.length, r.mask)) {
        if (!h.collider || h.collider->GetInstanceID() >= r.firstNew) continue;
        SceneObject* go = h.collider->gameObject();
        if (go && go->GetInstanceID() < r.firstNew) return go;
    }
    return nullptr;
}

void SkipPass(State& s) {
    s.skipped = true;
    s.hovered = nullptr;
    s.last = SkippedRay();
    if (Input::GetMouseButtonDown(0)) {
        s.pressed = nullptr;
        s.pressPending = true;
        s.pressRay = s.last;
    }
    if (Input::GetMouseButtonUp(0)) {
        s.pressed = nullptr;
        s.pressPending = false;
    }
}

// The first listener appeared: the state becomes what the passes with the ray
// would have left (the objects their rays found, as the world stands now).
void CatchUp() {
    State& s = S();
    if (!s.skipped) return;
    s.skipped = false;
    s.hovered = FoundBy(s.last);
    if (s.pressPending && Input::GetMouseButton(0)) s.pressed = FoundBy(s.pressRay);
    s.pressPending = false;
}
}  // namespace

void MouseEvents::EnsureHooked() {
    if (S().hooked) return;
    S().hooked = true;
    Input::EnsureHooked();
    PointerListeners::SetFirstHook(CatchUp);
    PlayerLoop::AddHook(
        LoopStage::Input, [] { MouseEvents::Process(); }, 50);
}

SceneObject* MouseEvents::hovered() { return S().hovered.TryGet(); }

void MouseEvents::Reset() {
    State& s = S();
    s.hovered = nullptr;
    s.pressed = nullptr;
    s.skipped = false;
    s.pressPending = false;
}

void MouseEvents::Process() {
    State& s = S();
    if (PointerListeners::count() == 0) {
        SkipPass(s);
        return;
    }
    // A pass started from one of its own handlers would read this frame's
    // input again and repeat its moments: it does nothing.
    if (s.inPass) return;
    s.inPass = true;
    struct PassEnd {
        bool& flag;
        ~PassEnd() { flag = false; }
    } passEnd{s.inPass};
    DestroyBarrier barrier;  // the pass holds raw pointers across its handlers
    s.skipped = false;
    s.pressPending = false;
    SceneObject* now = UnderPointer();
    SceneObject* before = s.hovered.TryGet();
    if (now != before) {
        s.hovered = now;
        Send(before, "MouseEvents.OnMouseExit", [](Behaviour& b) { b.OnMouseExit(); });
        Send(s.hovered.TryGet(), "MouseEvents.OnMouseEnter", [](Behaviour& b) { b.OnMouseEnter(); });
    }
    Send(s.hovered.TryGet(), "MouseEvents.OnMouseOver", [](Behaviour& b) { b.OnMouseOver(); });

    if (Input::GetMouseButtonDown(0)) {
        s.pressed = s.hovered.TryGet();
        Send(s.pressed.TryGet(), "MouseEvents.OnMouseDown", [](Behaviour& b) { b.OnMouseDown(); });
    } else if (Input::GetMouseButton(0)) {
        Send(s.pressed.TryGet(), "MouseEvents.OnMouseDrag", [](Behaviour& b) { b.OnMouseDrag(); });
    }
    if (Input::GetMouseButtonUp(0) && !s.pressed.IsEmpty()) {
        SceneObject* pressed = s.pressed.TryGet();
        s.pressed = nullptr;
        const bool same = pressed && pressed == s.hovered.TryGet();
        Ref<SceneObject> keep(pressed);
        Send(pressed, "MouseEvents.OnMouseUp", [](Behaviour& b) { b.OnMouseUp(); });
        if (same)
            Send(keep.TryGet(), "MouseEvents.OnMouseUpAsButton", [](Behaviour& b) { b.OnMouseUpAsButton(); });
    }
}

}  // namespace engine
