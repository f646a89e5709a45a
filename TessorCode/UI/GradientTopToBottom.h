#pragma once
// Colour gradients over a UI graphic's mesh: GradientTopToBottom from
// bottomColor at the lowest vertex to topColor at the highest; Gradient from
// leftColor at the leftmost vertex to rightColor at the rightmost. A mesh with
// no height (or width) takes the first colour (topColor, leftColor) throughout.
#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Color.h"
#include "Engine/UI/VertexHelper.h"

namespace Tessor {

// A vertical colour gradient over a UI graphic.
class GradientTopToBottom : public engine::Behaviour, public engine::IMeshModifier {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Color32 topColor{255, 255, 255, 255};
    engine::Color32 bottomColor{0, 0, 0, 255};
    void ModifyMesh(engine::VertexHelper& vh) override;
};

// A horizontal colour gradient over a UI graphic.
class Gradient : public engine::Behaviour, public engine::IMeshModifier {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Color32 leftColor{255, 255, 255, 255};
    engine::Color32 rightColor{0, 0, 0, 255};
    void ModifyMesh(engine::VertexHelper& vh) override;
};

}  // namespace Tessor
