#pragma once
// Scatters copies of `item` (an inactive object of the level, such as an item
// box or a mine) over a ProducelArea when the level starts: `count` random
// positions of the area, each copy dropped `height` above it and woken there.
// Give the item an OUAdsorption (first among its components) and each copy
// settles on the surface below it.
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/SceneObject.h"

namespace Tessor {
class ProducelArea;
}

class AreaDrop : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<Tessor::ProducelArea> area;
    engine::Ref<engine::SceneObject> item;
    int count = 3;
    float height = 2.0f;
    // The copies placed (run-time).
    std::vector<engine::Ref<engine::SceneObject>> placed;

    void Start() override;
};
