#pragma once
// Forwards animation-clip events to game code: clips call OnAnimaEvent by name.
// With isParentDelivery every IAnimaEvent on this object and its ancestors gets
// the event, nearest first; otherwise the first IAnimaEvent of animaGO.
#include <string>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/SceneObject.h"

namespace Tessor {

// Forwards animation-clip events to the game's receivers.
class AnimaEventDelivery : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::SceneObject> animaGO;
    bool isParentDelivery = true;

    void OnAnimaEvent(const std::string& args);
    void OnAnimaSMB() {}

    void Awake() override;
    void OnDestroy() override;

private:
    // Registered under EventStarSMBArgs::EventId (a name and a value); it only
    // looks for an IAnimaStateEvent among the ancestors.
    void OnStarSMB(std::string name, std::string value);
};

}  // namespace Tessor
