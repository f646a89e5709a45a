#pragma once
// Marks a copy made by EffectMa::SpawnEffect with the pool it returns to.
#include <string>

#include "Engine/Core/Behaviour.h"

namespace Tessor {

// Marks a pooled effect copy with the pool it returns to.
class EffectPoolItem : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    std::string poolName;
    // The completion listener that recycles the copy is added once.
    bool listening = false;
};

}  // namespace Tessor
