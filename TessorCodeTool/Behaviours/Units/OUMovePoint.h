#pragma once
// Walks the object through `pointList` at `speed`, one point after another.
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Transform.h"

namespace Tessor {

// Walks its object through a list of points.
class OUMovePoint : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    std::vector<engine::Ref<engine::Transform>> pointList;
    int index = 0;
    float speed = 3.0f;
    float reachDistance = 0.5f;  // kept for designers; arrival is by step length
    bool isLoop = false;
    bool isMoveSus = true;
    bool isFaceTarget = false;
    bool isIgnoreYDistance = true;

    void FixedUpdate() override;
};

}  // namespace Tessor
