#pragma once
// Shows `isOn` while the toggle on the same object is on and `isNotOn` while it is off.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/SceneObject.h"

namespace Tessor {

// Shows one object while a toggle is on and another while it is off.
class UIToggleChange : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::SceneObject> isOn;
    engine::Ref<engine::SceneObject> isNotOn;

    void Awake() override;
    void Show(bool on);
};

}  // namespace Tessor
