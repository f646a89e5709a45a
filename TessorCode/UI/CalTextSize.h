#pragma once
// Gives a rect the width of a text widget's text (whole-pixel advances summed).
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/UI/Text.h"

namespace Tessor {

// Sizes a rect to the width of a text.
class CalTextSize : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::RectTransform> sizeRect;
    engine::Ref<engine::Text> text;

    void Awake() override;
    float CalSize();
    // Sets `rect`'s width to the text's width and returns it; -1 and an error
    // line when either is missing.
    static float CalSize(engine::RectTransform* rect, engine::Text* text);
};

}  // namespace Tessor
