/*
 * Records presses and hovering from pointer events and derives the state and tint from those flags
 * on each query, so neither can go stale. IsInteractable gates new presses, the reported state and
 * the button's click action alike.
 */
#include "Engine/UI/Selectable.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CanvasGroup.h"

namespace engine {

void Selectable::Awake() {
    if (targetGraphic.IsEmpty())
        if (Graphic* g = GetComponent<Graphic>()) targetGraphic = g;
}

void Selectable::set_interactable(bool v) {
    interactable_ = v;
    // Dropping the press here keeps the widget from showing as pressed when it is enabled again.
    // Hover is kept, since the pointer may still be over it.
    if (!v) pressed_ = false;
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::InteractableOf(gameObject());
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order sets the priority: disabled hides a press, and a press hides hovering.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressed_) return SelectionState::Pressed;
    if (hovered_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::CurrentTint() const {
    if (transition != Transition::ColorTint) return Color::white;
    Color c = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            c = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    // Alpha is scaled too and nothing is clamped here: a multiplier of 2 turns the default
    // disabled colour into 1.56 grey with alpha 1.
    return Color(c.r * colors.colorMultiplier, c.g * colors.colorMultiplier, c.b * colors.colorMultiplier,
                 c.a * colors.colorMultiplier);
}

void Selectable::ApplyTransition() {}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    pressed_ = true;
}
void Selectable::OnPointerUp(PointerEventData& e) {
    // Interactability is not tested, so a press is still released if the widget was blocked in the
    // meantime.
    if (e.button != PointerEventData::InputButton::Left) return;
    pressed_ = false;
}
void Selectable::OnPointerEnter(PointerEventData&) { hovered_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { hovered_ = false; }

void Button::Press() {
    // Checked here rather than in the click handler, so direct calls obey it as well.
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Press();
}

}  // namespace engine
