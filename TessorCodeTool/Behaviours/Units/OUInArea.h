#pragma once
// A marker for area volumes: it takes contacts and does nothing with them.
#include "Engine/Core/Behaviour.h"

namespace Tessor {

// A marker component for area volumes.
class OUInArea : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    void OnCollisionEnter(const engine::Collision&) override {}
};

}  // namespace Tessor
