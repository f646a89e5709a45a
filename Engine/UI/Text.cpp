/*
 * Holds the text's settings and lays it out lazily. Setters raise a stamp through Changed, and
 * cachedTextGenerator lays the text out again when the stamp, rect or colour differs from the last
 * run. Mesh building reads that cached layout, while the preferred sizes use a temporary generator
 * and leave the cache alone.
 */
#include "Engine/UI/Text.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Canvas.h"

namespace engine {

void Text::Changed() {
    // A setter that affects layout must come through here, or the cached layout stays in use. The
    // stamp starts at 1 against a cached 0, so the first read always generates.
    ++stamp_;
    SetAllDirty();
}

void Text::set_text(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    Changed();
}
void Text::set_font(Font* f) {
    font_ = f;
    Changed();
}
void Text::set_fontSize(int s) {
    if (s == fontSize_) return;
    fontSize_ = s;
    Changed();
}
void Text::set_fontStyle(FontStyle s) {
    fontStyle_ = s;
    Changed();
}
void Text::set_alignment(TextAnchor a) {
    alignment_ = a;
    Changed();
}
void Text::set_lineSpacing(float v) {
    lineSpacing_ = v;
    Changed();
}
void Text::set_supportRichText(bool v) {
    supportRichText_ = v;
    Changed();
}
void Text::set_horizontalOverflow(HorizontalWrapMode m) {
    horizontalOverflow_ = m;
    Changed();
}
void Text::set_verticalOverflow(VerticalWrapMode m) {
    verticalOverflow_ = m;
    Changed();
}
void Text::set_resizeTextForBestFit(bool v) {
    bestFit_ = v;
    Changed();
}
void Text::set_resizeTextMinSize(int v) {
    bestMin_ = v;
    Changed();
}
void Text::set_resizeTextMaxSize(int v) {
    bestMax_ = v;
    Changed();
}

const Font* Text::usedFont() const {
    if (Font* f = font_.TryGet()) return f;
    // Looked up on first need, then shared by all texts.
    static const Font* builtin = Font::GetBuiltin("Arial.ttf");
    return builtin;
}

TextGenerationSettings Text::GetGenerationSettings(const Vector2& extents) const {
    TextGenerationSettings s;
    s.font = usedFont();
    s.fontSize = fontSize_;
    s.fontStyle = fontStyle_;
    s.lineSpacing = lineSpacing_;
    s.richText = supportRichText_;
    s.textAnchor = alignment_;
    s.horizontalOverflow = horizontalOverflow_;
    s.verticalOverflow = verticalOverflow_;
    s.resizeTextForBestFit = bestFit_;
    s.resizeTextMinSize = bestMin_;
    s.resizeTextMaxSize = bestMax_;
    s.color = color_;
    s.generationExtents = extents;
    if (RectTransform* rt = rectTransform()) s.pivot = rt->pivot();
    return s;
}

const TextGenerator& Text::cachedTextGenerator() const {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect();
    // Rect and colour are compared separately because they can change without raising the stamp;
    // colour matters because it is written into the vertices.
    if (generatedFor_ != stamp_ || r != generatedRect_ || generatedColor_ != color_) {
        generator_.Populate(text_, GetGenerationSettings(r.size()));
        generatedFor_ = stamp_;
        generatedRect_ = r;
        generatedColor_ = color_;
        // Remembering the warned text stops a resize or recolour from logging the same string
        // again.
        if (generator_.hadMalformedTag() && warnedText_ != text_) {
            warnedText_ = text_;
            std::string where = gameObject() ? gameObject()->name() : std::string("?");
            Log::Warning("Text: malformed rich-text tag shown as plain text in " + where + ": \"" + text_ +
                         "\"");
        }
    }
    return generator_;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    const TextGenerator& g = cachedTextGenerator();
    const auto& v = g.verts();
    // Each glyph is four consecutive vertices; the i + 3 bound keeps an incomplete group from
    // being read.
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
        UIVertex q[4] = {v[i], v[i + 1], v[i + 2], v[i + 3]};
        vh.AddUIVertexQuad(q);
    }
}

float Text::preferredWidth() const {
    TextGenerator g;
    // Zero extents do no harm, since the width is measured without wrapping.
    return g.GetPreferredWidth(text_, GetGenerationSettings(Vector2(0, 0)));
}
float Text::preferredHeight() const {
    RectTransform* rt = rectTransform();
    TextGenerator g;
    // Height depends on wrapping at the current rect width, so the width must be settled before
    // this is read.
    return g.GetPreferredHeight(text_, GetGenerationSettings(Vector2(rt ? rt->rect().width : 0, 0)));
}

}  // namespace engine
