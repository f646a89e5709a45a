#pragma once
// A TrueType font read with stb_truetype: glyph advances, boxes and kerning at
// any pixel size, with bold and italic faces where the family has them.
// "Arial.ttf" is the built-in font; it resolves to Liberation Sans.
// Resources loads .ttf files as Font assets.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Object.h"

namespace engine {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// The advance and box of one glyph.
struct GlyphMetrics {
    // In pixels at the size asked for; y up from the baseline.
    float advance = 0;
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

class FontFace;

// A TrueType font with its glyph metrics.
class Font : public Object {
    RTTR_ENABLE(Object)
public:
    Font();
    ~Font() override;

    // Reads a .ttf file; null and an error line when it cannot.
    static Font* LoadFromFile(const std::string& path);
    // From the bytes of a .ttf file; null (no log line) when they are not a font.
    static std::unique_ptr<Font> FromBytes(const std::string& name, std::vector<uint8_t> bytes);
    // The built-in font of that name ("Arial.ttf" or "LiberationSans"); shared,
    // never destroyed. Null and an error line for an unknown name or a missing file.
    static Font* GetBuiltin(const std::string& name = "Arial.ttf");
    // Builtin path of a face of the default family.
    static std::string BuiltinPath(FontStyle style);

    bool dynamic() const { return true; }
    // Whether a face of that style exists (else the regular face stands in).
    bool HasStyle(FontStyle style) const;

    // Metrics at `pixelSize` (em size in pixels).
    GlyphMetrics Glyph(char32_t codepoint, int pixelSize, FontStyle style = FontStyle::Normal) const;
    // The advance rounded to whole pixels (what text measuring sums).
    int CharacterAdvance(char32_t codepoint, int pixelSize, FontStyle style = FontStyle::Normal) const;
    float Kerning(char32_t a, char32_t b, int pixelSize, FontStyle style = FontStyle::Normal) const;
    float Ascent(int pixelSize, FontStyle style = FontStyle::Normal) const;
    float Descent(int pixelSize, FontStyle style = FontStyle::Normal) const;  // negative
    float LineHeight(int pixelSize, FontStyle style = FontStyle::Normal) const;
    bool HasCharacter(char32_t c) const;

    // Renders one glyph to an 8-bit coverage bitmap (for the drawing backend).
    std::vector<uint8_t> RenderGlyph(char32_t c, int pixelSize, FontStyle style, int& w, int& h, int& xoff,
                                     int& yoff) const;

    // Adds a face for a style (the family's bold or italic file).
    bool AddFace(FontStyle style, std::vector<uint8_t> bytes);

private:
    const FontFace* Face(FontStyle style) const;
    std::unique_ptr<FontFace> faces_[4];
};

}  // namespace engine
