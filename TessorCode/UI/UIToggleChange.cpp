/*
 * Keeps two objects in opposite active states that follow a toggle: Awake subscribes to its
 * changes and applies the current state.
 */
#include "TessorCode/UI/UIToggleChange.h"

#include "Engine/UI/Toggle.h"
#include "TessorCode/UI/UIEventListener.h"

namespace Tessor {

void UIToggleChange::Awake() {
    auto* toggle = GetComponent<engine::Toggle>();
    // The callback holds a handle, so a change arriving after this component is destroyed does
    // nothing.
    engine::Ref<UIToggleChange> self(this);
    // Logs the missing-toggle error when there is none.
    if (!UIEventListener::ToggleListener(gameObject(), [self](engine::SceneObject*, bool on) {
            if (auto* me = self.TryGet()) me->Show(on);
        }))
        return;
    Show(toggle->isOn());
}

void UIToggleChange::Show(bool on) {
    if (auto* o = isOn.TryGet()) o->SetActive(on);
    if (auto* o = isNotOn.TryGet()) o->SetActive(!on);
}

}  // namespace Tessor
