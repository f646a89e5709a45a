#pragma once
// Shrinks its object to `scaleAnima` while pressed.
#include "Engine/Core/Behaviour.h"
#include "Engine/UI/EventInterfaces.h"

namespace Tessor {

// Shrinks its object while pressed.
class UIAnimaScaleClick : public engine::Behaviour,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler {
    RTTR_ENABLE(engine::Behaviour)
public:
    // Used for all three axes: 0.95 gives 95 % of scale 1, and a value above 1 enlarges instead.
    float scaleAnima = 0.95f;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
};

}  // namespace Tessor
