#pragma once
// Bakes the level's navigation mesh when the level starts: a flat ground
// rectangle plus flat road strips of area `roadArea` (4: one of the areas
// NavPathControl prefers), so that paths keep to the roads where they can;
// with useColliders, the static colliders of the level too (walls and
// obstacles then shape the mesh, at a higher baking cost).
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Vector4.h"

class NavRoad : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    // Road strips [x0, z0, x1, z1], world units, on the ground at groundY.
    std::vector<engine::Vector4> roads;
    // The walkable ground [x0, z0, x1, z1] of area 0 (none when all zero).
    engine::Vector4 ground;
    bool useColliders = false;
    int roadArea = 4;
    float groundY = 0.0f;
    float voxelSize = 0.3f;
    float agentRadius = 0.8f;
    // The bake gave a mesh (run-time).
    bool built = false;

    void Start() override;
    void OnDestroy() override;
};
