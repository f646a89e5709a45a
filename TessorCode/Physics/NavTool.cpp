#include "TessorCode/Physics/NavTool.h"

#include "Engine/Core/Random.h"
#include "Engine/Navigation/NavMesh.h"
#include "TessorCode/Debug/VxDebug.h"

using namespace engine;

namespace Tessor {

std::optional<Vector3> NavTool::GetRandomLocation() {
    NavMeshTriangulation tri = NavMesh::CalculateTriangulation();
    int count = static_cast<int>(tri.indices.size());
    if (count < 3 || tri.vertices.empty()) {
        VxDebug::LogError("NavTool.GetRandomLocation: there is no navigation mesh");
        return std::nullopt;
    }
    // t runs from 0 to count - 4, and to 0 for a mesh of one triangle, so t + 2 is an index.
    int t = count >= 4 ? Random::Range(0, count - 3) : 0;
    auto vertex = [&](int i) {
        return tri.vertices.at(static_cast<size_t>(tri.indices.at(static_cast<size_t>(i))));
    };
    Vector3 p = Vector3::Lerp(vertex(t), vertex(t + 1), Random::value());
    return Vector3::Lerp(p, vertex(t + 2), Random::value());
}

}  // namespace Tessor
