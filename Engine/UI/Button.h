#pragma once
// A clickable widget: onClick runs when a click lands on it while interactable.
#include "Engine/UI/Selectable.h"
#include "Engine/UI/UIEvent.h"

namespace engine {

// A clickable widget.
class Button : public Selectable, public IPointerClickHandler {
    RTTR_ENABLE(Selectable)
public:
    using ButtonClickedEvent = UIEvent<>;
    ButtonClickedEvent onClick;

    // Clicks the button from code (same rules as a pointer click).
    void Press();
    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
