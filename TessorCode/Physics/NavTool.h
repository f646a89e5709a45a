#pragma once
// Random points on the navigation mesh.
#include <optional>

#include "Engine/Math/Vector3.h"

namespace Tessor {

// Random points on the navigation mesh.
class NavTool {
public:
    // A point on the mesh, spread evenly over its walkable surface: a triangle of
    // the triangulation chosen in proportion to its area, and a uniform point in
    // it. None (after one error line) when there is no mesh.
    static std::optional<engine::Vector3> GetRandomLocation();
};

}  // namespace Tessor
