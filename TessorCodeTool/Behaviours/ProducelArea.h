#pragma once
// An area of a level marked by corner points (in order) that produces random
// positions inside it; designers may preview a batch as small cubes.
#include <cstdint>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Transform.h"

namespace Tessor {

// An area marked by corner points that produces random positions inside it.
class ProducelArea : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    enum class EAreaType : std::int32_t { Square = 0, Triangle = 1, Polygon = 2 };

    EAreaType areaType = EAreaType::Square;
    int count = 10;
    std::vector<engine::Ref<engine::Transform>> points;
    std::vector<engine::Ref<engine::SceneObject>> pointGOs;

    void Awake() override;
    void LateUpdate() override;

    // `count` positions; empty (with one error line) when the area lacks the
    // corner points it needs or `count` is negative.
    std::vector<engine::Vector3> Create(int count);
    // The first position of Create(1), or (0, 0, 0) when there is none.
    engine::Vector3 CreateOne();
    // Places a small cube at each of `count` positions (remembered in pointGOs).
    void TestCreate();
    // Destroys the preview cubes.
    void Clear();
    // A new corner point at `pos`, a child of the area named "Point_<n>".
    void CreatePoint(const engine::Vector3& pos);

private:
    bool Corners(size_t needed, std::vector<engine::Vector3>& out) const;
};

}  // namespace Tessor
