/*
 * Measures a text widget by summing its characters' advances and gives the sum to a rect as its
 * width; Awake first fills unset references from its own object.
 */
#include "TessorCode/UI/CalTextSize.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/RichText.h"

namespace Tessor {

void CalTextSize::Awake() {
    if (sizeRect.IsNull()) sizeRect = dynamic_cast<engine::RectTransform*>(transform());
    if (text.IsNull()) text = GetComponent<engine::Text>();
    CalSize();
}

float CalTextSize::CalSize() { return CalSize(sizeRect.TryGet(), text.TryGet()); }

float CalTextSize::CalSize(engine::RectTransform* rect, engine::Text* text) {
    if (!rect || !text) {
        engine::Log::Error("CalTextSize: a rect and a text widget are needed");
        return -1.0f;
    }
    const engine::Font* font = text->usedFont();
    if (!font) {
        engine::Log::Error("CalTextSize: the text widget has no font");
        return -1.0f;
    }
    int width = 0;
    // Decoding first makes a multi-byte character count once. The sum runs through the whole text
    // and doesn't start again at a line break.
    for (char32_t c : engine::DecodeUtf8(text->text()))
        width += font->CharacterAdvance(c, text->fontSize(), text->fontStyle());
    rect->SetSizeWithCurrentAnchors(0, static_cast<float>(width));
    engine::Log::Info("计算文字的长度 " + std::to_string(width));
    return static_cast<float>(width);
}

}  // namespace Tessor
