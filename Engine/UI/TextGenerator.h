#pragma once
// Lays text out into lines and glyph quads with real font metrics: word wrap,
// alignment, line spacing, overflow, best fit and rich-text tags
// (<b>, <i>, <size=n>, <color=#rrggbb[aa]> or a colour name). A malformed tag is
// kept as literal text and reported by one warning.
#include <string>
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Math/Vector2.h"
#include "Engine/UI/Font.h"
#include "Engine/UI/UITypes.h"

namespace engine {

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

// How a text is laid out: font, size, alignment, wrapping.
struct TextGenerationSettings {
    const Font* font = nullptr;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    bool richText = true;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    Color color = Color::white;
    // The rectangle's size; the pivot places the rectangle around (0, 0).
    Vector2 generationExtents;
    Vector2 pivot{0.5f, 0.5f};
    float scaleFactor = 1.0f;
};

// One laid-out line of text.
struct UILineInfo {
    int startCharIdx = 0;  // index into characters
    float height = 0;
    float topY = 0;  // local y of the line's top
    float leading = 0;
};

// One laid-out character.
struct UICharInfo {
    Vector2 cursorPos;    // local position of the glyph's origin on the baseline
    float charWidth = 0;  // advance
    char32_t codepoint = 0;
    int sourceIndex = 0;  // position in the typed text (tags counted)
};

// What a glyph quad shows, for drawing it from a (possibly modified) mesh.
struct UIGlyphInfo {
    char32_t codepoint = 0;
    int size = 0;
    FontStyle style = FontStyle::Normal;
    int charIndex = 0;  // position in the typed text
    int line = 0;
};

// Lays text out into lines and glyph quads.
class TextGenerator {
public:
    // Lays out `text`; true when it fitted (nothing truncated).
    bool Populate(const std::string& text, const TextGenerationSettings& s);

    const std::vector<UILineInfo>& lines() const { return lines_; }
    const std::vector<UICharInfo>& characters() const { return chars_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    int characterCount() const { return static_cast<int>(chars_.size()); }
    // Four vertices per visible glyph (bottom-left, top-left, top-right, bottom-right).
    // Each vertex carries its glyph's charIndex and lineIndex.
    const std::vector<UIVertex>& verts() const { return verts_; }
    // One entry per glyph quad, in mesh order (ascending charIndex).
    const std::vector<UIGlyphInfo>& glyphs() const { return glyphs_; }
    // The glyph whose typed position is `charIndex`, or null.
    const UIGlyphInfo* GlyphAt(int charIndex) const;
    // The size the text takes unconstrained along the wrap width.
    float GetPreferredWidth(const std::string& text, const TextGenerationSettings& s);
    float GetPreferredHeight(const std::string& text, const TextGenerationSettings& s);
    // The font size used (differs from the setting with best fit).
    int fontSizeUsedForBestFit() const { return usedSize_; }
    // Width of the widest line and total height of the last layout.
    Vector2 extents() const { return extents_; }
    // Set when the last text had a malformed tag.
    bool hadMalformedTag() const { return malformed_; }
    // The visible text (tags removed) of the last layout, UTF-32.
    const std::u32string& plainText() const { return plain_; }

private:
    bool Layout(const std::string& text, const TextGenerationSettings& s, int size, bool emit);

    std::vector<UILineInfo> lines_;
    std::vector<UICharInfo> chars_;
    std::vector<UIVertex> verts_;
    std::vector<UIGlyphInfo> glyphs_;
    std::u32string plain_;
    Vector2 extents_;
    int usedSize_ = 0;
    bool malformed_ = false;
};

}  // namespace engine
