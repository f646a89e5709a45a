/*
 * Turns pointer events on a widget into callbacks and timed press events. OnPointerDown starts a
 * hold, Update times it each frame, and OnPointerUp or OnPointerExit ends it, with isPointerDown
 * as the shared flag. Double clicks are timed separately, in OnPointerClick, from the previous
 * click.
 */
#include "TessorCode/UI/UIEventListener.h"

#include "Engine/Core/CallOut.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/Toggle.h"

namespace Tessor {

using engine::PointerEventData;
using engine::SceneObject;

UIEventListener* UIEventListener::Get(SceneObject* go) {
    if (!go) return nullptr;
    if (auto* l = go->GetComponent<UIEventListener>()) return l;
    return go->AddComponent<UIEventListener>();
}

bool UIEventListener::ToggleListener(SceneObject* go, std::function<void(SceneObject*, bool)> call) {
    auto* toggle = go ? go->GetComponent<engine::Toggle>() : nullptr;
    if (!toggle) {
        engine::Log::Error((go ? go->name() : std::string("null")) + " hasn't found component 'Toggle'");
        return false;
    }
    // The stored lambda may outlive `go`; through the Ref it then passes null instead of a
    // dangling pointer.
    engine::Ref<SceneObject> ref(go);
    toggle->onValueChanged.AddListener([ref, call = std::move(call)](bool on) {
        if (call) call(ref.TryGet(), on);
    });
    return true;
}

void UIEventListener::Update() {
    if (!isPointerDown) return;
    // A handler may destroy this listener: check after each call out.
    engine::Ref<UIEventListener> self(this);
    onPress.Invoke();
    if (!self || !isPointerDown) return;
    const float now = engine::Time::time();
    if (!isLongPress && now - timePressStart > durThreshold) {
        isLongPress = true;
        // Restarting the clock makes repeats count from the long press: with the defaults, a press
        // at 10.0 gives it just after 10.4 and the first repeat just after 10.7.
        timePressStart = now;
        onLongPress.Invoke();
    } else if (isLongPress && now - timePressStart > durFrequency) {
        timePressStart = now;
        onLongDurPress.Invoke();
    }
}

void UIEventListener::OnPointerDown(PointerEventData& e) {
    isPointerDown = true;
    timePressStart = engine::Time::time();
    isLongPress = false;
    if (OnDown) engine::CallOut::Run("UIEventListener.OnDown", OnDown, gameObject(), e);
}

void UIEventListener::OnPointerUp(PointerEventData& e) {
    isPointerDown = false;
    if (OnUp) engine::CallOut::Run("UIEventListener.OnUp", OnUp, gameObject(), e);
}

void UIEventListener::OnPointerExit(PointerEventData& e) {
    // Sliding off ends the hold; coming back does not resume it until another OnPointerDown.
    isPointerDown = false;
    if (OnExit) engine::CallOut::Run("UIEventListener.OnExit", OnExit, gameObject(), e);
}

void UIEventListener::OnPointerEnter(PointerEventData& e) {
    if (OnEnter) engine::CallOut::Run("UIEventListener.OnEnter", OnEnter, gameObject(), e);
}

void UIEventListener::OnPointerClick(PointerEventData& e) {
    engine::Ref<UIEventListener> self(this);
    // A copy runs: the handler may replace or clear OnClick, or destroy this.
    if (OnClick) engine::CallOut::Run("UIEventListener.OnClick", OnClick, gameObject(), e);
    if (!self) return;
    const float now = engine::Time::time();
    // With doublePress 0.25, clicks at 1.0, 1.2 and 1.4 fire onDoublePress twice, since each click
    // becomes the reference for the next.
    const bool isDouble = now - doublePressCounter < doublePress;
    doublePressCounter = now;
    if (isDouble) onDoublePress.Invoke();
}

}  // namespace Tessor
