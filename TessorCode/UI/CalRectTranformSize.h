#pragma once
// Sizes its own rect to the summed sizes of a list of rects (or of its children).
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/RectTransform.h"

namespace Tessor {

// Sizes its rect to the sum of other rects.
class CalRectTranformSize : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    float width = 0.0f;
    float height = 0.0f;
    bool isSizeWidth = false;
    bool isSizeHeight = false;
    bool ignoreInActive = false;
    bool isEnableCal = false;
    std::vector<engine::Ref<engine::RectTransform>> calRect;

    void OnEnable() override;
    void CalSize();
};

}  // namespace Tessor
