#pragma once
// Releases a platform's rider that enters this trigger volume.
#include "Engine/Core/Behaviour.h"
#include "Game/PlatformAttach.h"

class SeparateAttach : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // The platform whose riders it releases.
    engine::Ref<PlatformAttach> attach;

    void OnTriggerEnter(engine::Collider* other) override;

private:
    bool attachWarned_ = false;
};
