#pragma once
// Marks its object with a wire sphere among the developer lines.
#include "Engine/Core/Behaviour.h"
#include "Engine/Math/Color.h"

namespace Tessor {

// Marks its object with a wire sphere among the developer lines.
class OUDrawPoint : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    float radius = 0.5f;
    engine::Color color = engine::Color::white;

    void LateUpdate() override;
};

}  // namespace Tessor
