#pragma once
// A text widget laid out with real glyph metrics (see TextGenerator).
// Without a font it uses the built-in "Arial.ttf".
#include <string>

#include "Engine/UI/Font.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/LayoutElement.h"
#include "Engine/UI/TextGenerator.h"

namespace engine {

// A text widget laid out with real glyph metrics.
class Text : public Graphic, public ILayoutElement {
    RTTR_ENABLE(Graphic)
public:
    const std::string& text() const { return text_; }
    void set_text(const std::string& t);
    Font* font() const { return font_.TryGet(); }
    void set_font(Font* f);
    int fontSize() const { return fontSize_; }
    void set_fontSize(int s);
    FontStyle fontStyle() const { return fontStyle_; }
    void set_fontStyle(FontStyle s);
    TextAnchor alignment() const { return alignment_; }
    void set_alignment(TextAnchor a);
    float lineSpacing() const { return lineSpacing_; }
    void set_lineSpacing(float v);
    bool supportRichText() const { return supportRichText_; }
    void set_supportRichText(bool v);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void set_horizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void set_verticalOverflow(VerticalWrapMode m);
    bool resizeTextForBestFit() const { return bestFit_; }
    void set_resizeTextForBestFit(bool v);
    int resizeTextMinSize() const { return bestMin_; }
    void set_resizeTextMinSize(int v);
    int resizeTextMaxSize() const { return bestMax_; }
    void set_resizeTextMaxSize(int v);

    // The font actually used (the built-in one when none is set).
    const Font* usedFont() const;
    // The layout of the current text in the current rect (brought up to date on read).
    const TextGenerator& cachedTextGenerator() const;
    TextGenerationSettings GetGenerationSettings(const Vector2& extents) const;

    float preferredWidth() const override;
    float preferredHeight() const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    void Changed();

    std::string text_;
    Ref<Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    float lineSpacing_ = 1.0f;
    bool supportRichText_ = true;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    bool bestFit_ = false;
    int bestMin_ = 10;
    int bestMax_ = 40;

    mutable TextGenerator generator_;
    mutable uint64_t generatedFor_ = 0;  // layout stamp the generator holds
    mutable Rect generatedRect_{0, 0, -1, -1};
    mutable Color generatedColor_;
    uint64_t stamp_ = 1;
    mutable std::string warnedText_;
};

}  // namespace engine
