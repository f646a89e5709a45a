/*
 * Two materials' values are merged under the mode of higher rank, so it does not matter which
 * material comes first.
 */
#include "Engine/Physics/PhysicMaterial.h"

#include <algorithm>

namespace engine {

namespace {
int Rank(PhysicMaterialCombine m) {
    switch (m) {
        case PhysicMaterialCombine::Average:
            return 0;
        case PhysicMaterialCombine::Minimum:
            return 1;
        case PhysicMaterialCombine::Multiply:
            return 2;
        default:
            return 3;
    }
}
}  // namespace

// 0.6 under Average with 0.2 under Minimum gives 0.2: rank 1 beats rank 0, so the average 0.4 is
// not used.
float PhysicMaterial::Combine(float a, float b, PhysicMaterialCombine ma, PhysicMaterialCombine mb) {
    PhysicMaterialCombine m = Rank(ma) >= Rank(mb) ? ma : mb;
    switch (m) {
        case PhysicMaterialCombine::Average:
            return (a + b) * 0.5f;
        case PhysicMaterialCombine::Minimum:
            return std::min(a, b);
        case PhysicMaterialCombine::Multiply:
            return a * b;
        default:
            return std::max(a, b);
    }
}

}  // namespace engine
