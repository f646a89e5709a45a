#pragma once
// Marks a copy made by EffectMa::SpawnEffect with the pool it returns to.
#include <string>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/SceneObject.h"

namespace Tessor {

// Marks a pooled effect copy with the pool it returns to.
class EffectPoolItem : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    std::string poolName;
    // Handed out by SpawnEffect and not given back yet.
    bool spawned = false;
    // The descendants shown when the copy was first handed out: a hook that
    // hid one of them during a play does not keep it hidden on the next.
    std::vector<engine::Ref<engine::SceneObject>> shownChildren;
};

}  // namespace Tessor
