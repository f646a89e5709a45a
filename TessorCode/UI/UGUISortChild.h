#pragma once
// Arranges the direct children of `rt` in a row or a column.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/RectTransform.h"

namespace Tessor {

// Arranges children in a row or a column.
class UGUISortChild : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    enum class LayoutType { Up = 0, Center = 1, Bottom = 2 };
    enum class LayoutDirection { Horizontal = 0, Vertical = 1 };

    engine::Ref<engine::RectTransform> rt;
    LayoutType layoutType = LayoutType::Up;
    LayoutDirection direction = LayoutDirection::Horizontal;
    float space = 0.0f;
    float maxWidth = 0.0f;
    float maxHeight = 0.0f;
    float maxSpace = 0.0f;

    void Awake() override;
    void Sort();
};

}  // namespace Tessor
