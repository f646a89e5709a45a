#pragma once
// Turns the pointer input of each frame (touches, or the mouse when no finger
// is down) into pointer events on UI objects: the topmost raycast-target
// graphic under the pointer, across every canvas with a GraphicRaycaster, gets
// down/up/click/enter/exit/drag; each event bubbles from the hit object to its
// ancestors until one has a handler for it. Runs from the frame loop's input
// stage, after engine::Input has updated. An EventSystem component in a scene
// is optional (it only carries settings); processing runs while any canvas exists.
#include <functional>
#include <map>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/CallOut.h"
#include "Engine/Core/DestroyBarrier.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/EventInterfaces.h"

namespace engine {

// Turns each frame's pointer input into pointer events on UI objects.
class EventSystem : public Behaviour {
    RTTR_ENABLE(Behaviour)
public:
    // Pixels the pointer must move after a press before a drag begins.
    int pixelDragThreshold = 10;
    bool sendNavigationEvents = true;

    // The first enabled EventSystem component, or null.
    static EventSystem* current();

    // Every hit under the pointer, front to back.
    static void RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& results);
    // Runs one frame of pointer processing (the frame hook calls it).
    static void Process();
    // True while a pointer is over a raycast target.
    static bool IsPointerOverGameObject(int pointerId = -1);
    // The selected object (set by presses on selectables).
    static SceneObject* currentSelectedGameObject();
    static void SetSelectedGameObject(SceneObject* o);

    // Sends an event of handler kind H up from `target` to the first object with
    // an enabled H component; returns that object (null when none).
    template <typename H>
    static SceneObject* ExecuteHierarchy(SceneObject* target, PointerEventData& e,
                                         const std::function<void(H*, PointerEventData&)>& fn) {
        for (SceneObject* o = target; o; o = o->parentObject()) {
            if (Execute<H>(o, e, fn)) return o;
        }
        return nullptr;
    }
    // Sends to the handlers on `target` only; true when there was one.
    template <typename H>
    static bool Execute(SceneObject* target, PointerEventData& e,
                        const std::function<void(H*, PointerEventData&)>& fn) {
        if (!target || !target->activeInHierarchy()) return false;
        // The handlers are found first: one may destroy the others, its object, or
        // add components. Each runs through CallOut; a destroyed one is skipped.
        DestroyBarrier barrier;
        std::vector<Ref<Component>> handlers;
        for (auto& c : target->components())
            if (!c->destroyRequested() && c->IsEnabledSelf() && dynamic_cast<H*>(c.get()))
                handlers.emplace_back(c.get());
        for (const Ref<Component>& r : handlers) {
            Component* c = r.TryGet();
            if (!c || c->destroyRequested()) continue;
            CallOut::Invoke("EventSystem", fn, dynamic_cast<H*>(c), e);
        }
        return !handlers.empty();
    }
    template <typename H>
    static SceneObject* GetEventHandler(SceneObject* target) {
        for (SceneObject* o = target; o && o->life()->object; o = o->parentObject()) {
            for (auto& c : o->components())
                if (!c->destroyRequested() && c->IsEnabledSelf() && dynamic_cast<H*>(c.get())) return o;
        }
        return nullptr;
    }

    // Forgets pointer states (tests).
    static void ResetState();
    static void EnsureHooked();

    void OnEngineEnable() override { EnsureHooked(); }
};

}  // namespace engine
