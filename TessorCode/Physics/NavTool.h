#pragma once
// Random points on the navigation mesh.
#include <optional>

#include "Engine/Math/Vector3.h"

namespace Tessor {

// Random points on the navigation mesh.
class NavTool {
public:
    // A point on the mesh's triangulation: a random index t, the vertex there moved
    // toward the vertex at t + 1 by a random fraction, then toward the one at t + 2.
    // None (after one error line) when there is no mesh.
    static std::optional<engine::Vector3> GetRandomLocation();
};

}  // namespace Tessor
