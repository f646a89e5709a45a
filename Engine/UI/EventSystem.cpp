/*
 * Turns the input of one frame into handler calls on UI objects. Process reads the touches, or the
 * mouse when there are none, and gives each pointer to ProcessPointer, which raycasts and then
 * settles hover, press, drag and release in that order. What must outlast a frame sits in one
 * static State, with an entry for each pointer id. Objects are kept there as Ref and looked up
 * again after handlers have run, since a handler may destroy them. Nothing runs per frame until
 * EnsureHooked has added the loop hook.
 */
#include "Engine/UI/EventSystem.h"

#include <algorithm>
#include <map>

#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/UI/GraphicRaycaster.h"

namespace engine {

namespace {

// Lives from frame to frame, so the old position in data yields the next delta. Later steps read
// the objects back from these Refs, while the raw pointers in data are for the handlers.
struct PointerState {
    PointerEventData data;
    Ref<SceneObject> press, enter, drag;
    float lastClickTime = -1000;
    Ref<SceneObject> lastClickObject;
};

struct State {
    // Keyed by finger id, or -1 for the mouse. A finger's entry goes when it lifts; the mouse
    // entry stays.
    std::map<int, PointerState> pointers;
    // Where the last finger lifted: a mouse simulated from touches rests there
    // and is not a hovering pointer of its own.
    bool touchMouse = false;
    Vector2 lastTouch;
    Ref<SceneObject> selected;
    bool hooked = false;
};
State& S() {
    static State s;
    return s;
}

int DragThreshold() {
    EventSystem* es = EventSystem::current();
    return es ? es->pixelDragThreshold : 10;
}

template <typename H>
void Send(SceneObject* o, PointerEventData& e, void (H::*fn)(PointerEventData&)) {
    EventSystem::Execute<H>(o, e, [fn](H* h, PointerEventData& d) { (h->*fn)(d); });
}
template <typename H>
SceneObject* SendUp(SceneObject* o, PointerEventData& e, void (H::*fn)(PointerEventData&)) {
    return EventSystem::ExecuteHierarchy<H>(o, e, [fn](H* h, PointerEventData& d) { (h->*fn)(d); });
}

// Climbs from `of` to the root. A null on either side gives false.
bool IsAncestorOrSelf(const SceneObject* a, const SceneObject* of) {
    for (const SceneObject* o = of; o; o = o->parentObject())
        if (o == a) return true;
    return false;
}

// Exit from the old object's chain and enter the new one's, up to their common ancestor.
void EnterExit(PointerState& ps, SceneObject* now) {
    SceneObject* old = ps.enter.TryGet();
    PointerEventData& e = ps.data;
    // An unchanged hover sends nothing.
    if (old == now) return;
    SceneObject* common = nullptr;
    // Moving from A/B/C to A/D finds A as common: C and B get an exit, D gets an enter and A hears
    // nothing. With no new object, common stays null and the whole old chain exits.
    for (SceneObject* o = old; o && now; o = o->parentObject())
        if (IsAncestorOrSelf(o, now)) {
            common = o;
            break;
        }
    for (SceneObject* o = old; o && o != common; o = o->parentObject())
        Send<IPointerExitHandler>(o, e, &IPointerExitHandler::OnPointerExit);
    // Stored between the two loops, so exit handlers still see the old object in pointerEnter and
    // enter handlers see the new one.
    ps.enter = now;
    e.pointerEnter = now;
    for (SceneObject* o = now; o && o != common; o = o->parentObject())
        Send<IPointerEnterHandler>(o, e, &IPointerEnterHandler::OnPointerEnter);
}

// `leaves` is true for a finger, which is gone once released and so must exit what it was over; a
// mouse goes on hovering.
void ProcessPointer(int id, const Vector2& pos, bool pressed, bool held, bool released, bool leaves) {
    PointerState& ps = S().pointers[id];
    PointerEventData& e = ps.data;
    e.pointerId = id;
    // Needs the old position, so it comes before the assignment below. A press starts from zero: a
    // new finger at (300, 500) would otherwise seem to have moved that far from the origin.
    e.delta = pressed ? Vector2(0, 0) : pos - e.position;
    e.position = pos;
    e.used = false;
    std::vector<RaycastResult> hits;
    EventSystem::RaycastAll(e, hits);
    e.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    // Handlers may destroy anything, the object under the pointer included:
    // their memory stays for this pass, and each step looks again through handles.
    DestroyBarrier barrier;
    Ref<SceneObject> currentRef(e.pointerCurrentRaycast.gameObject);
    SceneObject* current = currentRef.TryGet();

    // Hover comes before the press, so a finger landing on an object enters it before it goes
    // down.
    EnterExit(ps, current);
    current = currentRef.TryGet();

    if (pressed) {
        e.pressPosition = pos;
        e.eligibleForClick = true;
        e.pointerPressRaycast = e.pointerCurrentRaycast;
        e.rawPointerPress = current;
        e.dragging = false;
        // The press belongs to the object that took the down event. When none did, the nearest
        // click handler gets it, so an object that handles only clicks can still be clicked.
        Ref<SceneObject> handlerRef(
            SendUp<IPointerDownHandler>(current, e, &IPointerDownHandler::OnPointerDown));
        current = currentRef.TryGet();
        SceneObject* handler = handlerRef.IsEmpty()
                                   ? EventSystem::GetEventHandler<IPointerClickHandler>(current)
                                   : handlerRef.TryGet();
        float now = Time::unscaledTime();
        // Counts from press to press on the same object: after a click pressed at 5.0 s, a press
        // at 5.2 makes the count 2, while one at 5.4 starts again at 1.
        if (handler && ps.lastClickObject.TryGet() == handler && now - ps.lastClickTime < 0.3f) {
            ++e.clickCount;
        } else {
            e.clickCount = 1;
        }
        e.clickTime = now;
        ps.press = handler;
        e.pointerPress = handler;
        // Looked up apart from the press target, so a child can hold the press while its ancestor
        // takes the drag.
        SceneObject* drag = EventSystem::GetEventHandler<IDragHandler>(current);
        ps.drag = drag;
        e.pointerDrag = drag;
        if (drag)
            Send<IInitializePotentialDragHandler>(
                drag, e, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
        if (SceneObject* h = ps.press.TryGet()) EventSystem::SetSelectedGameObject(h);
        current = currentRef.TryGet();
    }

    if (held || pressed) {
        SceneObject* drag = ps.drag.TryGet();
        // Measured from the press point, not from the last frame, so slow moves add up. With a
        // threshold of 10, an offset of (6, 8) has length 10 and begins the drag.
        if (drag && !e.dragging &&
            (pos - e.pressPosition).magnitude() >= static_cast<float>(DragThreshold())) {
            Send<IBeginDragHandler>(drag, e, &IBeginDragHandler::OnBeginDrag);
            e.dragging = true;
            SceneObject* press = ps.press.TryGet();
            // When another object takes over the drag, the pressed one gets its up event now and
            // loses the click. If both are the same object, the press is kept and a click can
            // still follow.
            if (press && press != drag) {
                Send<IPointerUpHandler>(press, e, &IPointerUpHandler::OnPointerUp);
                e.eligibleForClick = false;
                ps.press = nullptr;
                e.pointerPress = nullptr;
            }
        }
        if (drag && e.dragging && (e.delta.x != 0 || e.delta.y != 0))
            Send<IDragHandler>(drag, e, &IDragHandler::OnDrag);
    }

    if (released) {
        SceneObject* press = ps.press.TryGet();
        e.pointerPress = press;
        if (press) Send<IPointerUpHandler>(press, e, &IPointerUpHandler::OnPointerUp);
        press = ps.press.TryGet();  // the up handler may have destroyed it
        current = currentRef.TryGet();
        // A click needs the release to resolve to the pressed object. Releasing over a child with
        // no click handler of its own still counts, because the search climbs to the parent.
        SceneObject* clickHandler = EventSystem::GetEventHandler<IPointerClickHandler>(current);
        if (press && press == clickHandler && e.eligibleForClick) {
            Send<IPointerClickHandler>(press, e, &IPointerClickHandler::OnPointerClick);
            ps.lastClickObject = press;
            ps.lastClickTime = e.clickTime;
        }
        SceneObject* drag = ps.drag.TryGet();
        if (drag && e.dragging) Send<IEndDragHandler>(drag, e, &IEndDragHandler::OnEndDrag);
        e.eligibleForClick = false;
        e.dragging = false;
        ps.press = nullptr;
        ps.drag = nullptr;
        e.pointerPress = nullptr;
        e.rawPointerPress = nullptr;
        e.pointerDrag = nullptr;
        if (leaves) EnterExit(ps, nullptr);
    }
}

}  // namespace

EventSystem* EventSystem::current() {
    for (EventSystem* es : SceneObject::FindObjectsOfType<EventSystem>())
        if (es->isActiveAndEnabled()) return es;
    return nullptr;
}

void EventSystem::RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& results) {
    results.clear();
    for (GraphicRaycaster* r : GraphicRaycaster::all()) r->Raycast(e, results);
    // Raycasters append to one list, so hits of different canvases are ranked together. The stable
    // sort keeps equal hits in the order they were added.
    std::stable_sort(results.begin(), results.end(), RaycastTopmostFirst);
    for (size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int>(i);
}

void EventSystem::Process() {
    int n = Input::touchCount();
    if (n > 0) {
        for (int i = 0; i < n; ++i) {
            Touch t = Input::GetTouch(i);
            bool began = t.phase == TouchPhase::Began;
            bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            ProcessPointer(t.fingerId, t.position, began, !began && !ended, ended, true);
            S().touchMouse = true;
            S().lastTouch = t.position;
            // Erased after its release was processed, so a finger id used again starts with an
            // empty state.
            if (ended) S().pointers.erase(t.fingerId);
        }
        return;
    }
    Vector3 m = Input::mousePosition();
    bool buttons = Input::GetMouseButton(0) || Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0);
    if (S().touchMouse) {
        // The mouse is ignored while it rests at the last touch with no button in use; otherwise
        // it would hover there as a second pointer. A move or a button ends this.
        if (!buttons && Vector2(m.x, m.y) == S().lastTouch) return;
        S().touchMouse = false;
    }
    ProcessPointer(-1, Vector2(m.x, m.y), Input::GetMouseButtonDown(0), Input::GetMouseButton(0),
                   Input::GetMouseButtonUp(0), false);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    // An id of -1 matches every pointer here, fingers included.
    for (auto& [id, ps] : S().pointers)
        if ((pointerId == -1 || id == pointerId) && ps.enter.TryGet()) return true;
    return false;
}

SceneObject* EventSystem::currentSelectedGameObject() { return S().selected.TryGet(); }
void EventSystem::SetSelectedGameObject(SceneObject* o) { S().selected = o; }

// Leaves `hooked` set, so a later EnsureHooked does not add a second hook.
void EventSystem::ResetState() {
    S().pointers.clear();
    S().selected = nullptr;
    S().touchMouse = false;
}

void EventSystem::EnsureHooked() {
    if (S().hooked) return;
    S().hooked = true;
    Input::EnsureHooked();
    // After the input stage's own update.
    PlayerLoop::AddHook(
        LoopStage::Input, [] { EventSystem::Process(); }, 100);
}

}  // namespace engine
