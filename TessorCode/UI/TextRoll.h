#pragma once
// A band of items scrolling left through the `range` rect: an item that passes
// the band's left edge moves behind the rightmost item and is reported.
#include <functional>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/RectTransform.h"

namespace Tessor {

// A band of items scrolling left through a rect.
class TextRoll : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    enum class Direction { Up = 0, Left = 1, Right = 2, Bottom = 3 };

    std::vector<engine::Ref<engine::RectTransform>> rectList;
    engine::Ref<engine::RectTransform> range;
    float speed = 10.0f;
    Direction dir = Direction::Left;
    std::function<void(engine::RectTransform*)> onNodeOne;

    void Awake() override;
    void Update() override;
};

}  // namespace Tessor
