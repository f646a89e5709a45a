#pragma once
// Deactivates its object when its button is clicked or a pointer is pressed on it.
#include "Engine/Core/Behaviour.h"

namespace Tessor {

// Hides its object when its button is clicked or pressed.
class OUButtonDisable : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    void Start() override;
    void OnMouseDown() override;
};

}  // namespace Tessor
