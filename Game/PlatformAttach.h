#pragma once
// Carries the tanks inside its trigger volume: they become children of the
// platform while they ride on it.
#include <vector>

#include "Engine/Core/Behaviour.h"

class BaseTank;

class PlatformAttach : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // The riders; detached riders leave empty slots.
    std::vector<engine::Ref<BaseTank>> wheel;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void FixedUpdate() override;

    // Detaches the tank's object from its parent, keeping its world placement.
    static void Detach(BaseTank* tank);
};
