#pragma once
// The finish line: stops every tank that enters; the player's first arrival
// plays the finish sound and shows confetti for three seconds.
#include "Engine/Core/Behaviour.h"

class Terminus : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // The player has finished.
    bool isScuess = false;

    void OnTriggerEnter(engine::Collider* other) override;
    // Hides the confetti again.
    void OnIVE();

private:
    static engine::SceneObject* Confetti();
};
