#pragma once
// Prepares pools from a list set on the scene object, when it wakes.
#include <string>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/SceneObject.h"

namespace Tessor {

// One pool to prepare: its name, template and size.
class PoolDic {
public:
    std::string name;                     // the pool name
    engine::Ref<engine::SceneObject> go;  // the template
    int createPreCount = 0;               // copies made in advance
};

// Prepares pools from a list set in the scene.
class PoolMonoMa : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    std::vector<PoolDic> prepare;

    void Awake() override;
};

}  // namespace Tessor
