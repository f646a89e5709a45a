#pragma once
// Base of interactive widgets: the interactable flag (combined with canvas
// groups) and an optional colour-tint transition on a target graphic.
#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Color.h"
#include "Engine/UI/EventInterfaces.h"
#include "Engine/UI/Graphic.h"

namespace engine {

// The tint colours of an interactive widget's states.
struct ColorBlock {
    Color normalColor = Color::white;
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
};

// The base of interactive widgets.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
    RTTR_ENABLE(Behaviour)
public:
    enum class Transition { None = 0, ColorTint = 1 };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The graphic tinted by the transition (the object's own graphic when empty).
    Ref<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void set_interactable(bool v);
    // Interactable, enabled, active and allowed by the canvas groups above.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    // The tint the transition gives now.
    Color CurrentTint() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    void Awake() override;

protected:
    void ApplyTransition();
    bool pressed_ = false;
    bool hovered_ = false;

private:
    bool interactable_ = true;
};

}  // namespace engine
