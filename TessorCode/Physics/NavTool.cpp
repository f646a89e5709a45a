#include "TessorCode/Physics/NavTool.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Core/Random.h"
#include "Engine/Navigation/NavMesh.h"
#include "TessorCode/Debug/VxDebug.h"

using namespace engine;

namespace Tessor {

std::optional<Vector3> NavTool::GetRandomLocation() {
    NavMeshTriangulation tri = NavMesh::CalculateTriangulation();
    const size_t triangles = tri.indices.size() / 3;
    auto vertex = [&](size_t i) -> const Vector3* {
        const int at = tri.indices[i];
        return at >= 0 && static_cast<size_t>(at) < tri.vertices.size()
                   ? &tri.vertices[static_cast<size_t>(at)]
                   : nullptr;
    };
    // Each triangle is chosen in proportion to its area, and the point is
    // spread evenly over it, so the points cover the walkable surface evenly
    // and every point lies on the mesh.
    std::vector<double> cumulative(triangles, 0.0);
    double total = 0.0;
    for (size_t t = 0; t < triangles; ++t) {
        const Vector3* a = vertex(3 * t);
        const Vector3* b = vertex(3 * t + 1);
        const Vector3* c = vertex(3 * t + 2);
        if (a && b && c) {
            const double area = 0.5 * static_cast<double>(Vector3::Cross(*b - *a, *c - *a).magnitude());
            if (std::isfinite(area)) total += area;
        }
        cumulative[t] = total;
    }
    if (triangles == 0 || !(total > 0.0)) {
        VxDebug::LogError("NavTool.GetRandomLocation: there is no navigation mesh");
        return std::nullopt;
    }
    const double pick = static_cast<double>(Random::value()) * total;
    size_t t = static_cast<size_t>(std::upper_bound(cumulative.begin(), cumulative.end(), pick) -
                                   cumulative.begin());
    if (t >= triangles) t = triangles - 1;
    // A triangle of no area (or a bad index) has the same running total as the
    // one before it: step back to one that has area.
    while (t > 0 && cumulative[t] == cumulative[t - 1]) --t;
    const Vector3 a = *vertex(3 * t), b = *vertex(3 * t + 1), c = *vertex(3 * t + 2);
    // Uniform over the triangle: r = sqrt(u) spreads the points from a evenly.
    const float r = std::sqrt(Random::value());
    const float s = Random::value();
    return a * (1.0f - r) + b * (r * (1.0f - s)) + c * (r * s);
}

}  // namespace Tessor
