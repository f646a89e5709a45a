#pragma once
// A behaviour component that drops its event registrations when destroyed.
#include "Engine/Core/Behaviour.h"
#include "TessorCode/Events/EventControl.h"

namespace Tessor {

// A behaviour that drops its event registrations when destroyed.
class BaseMono : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // Registrations made on behalf of this component.
    EventControl eventc;

    void OnDestroy() override;
};

}  // namespace Tessor
