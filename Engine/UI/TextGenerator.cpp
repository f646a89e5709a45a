/*
 * Turns a string and its settings into placed characters, glyph quads and line records. Layout
 * does the work in order: parse tags, break lines, measure them, drop those that don't fit, then
 * emit geometry. Populate may run it several times to search for a font size, and the
 * preferred-size calls run it only to read the extents. Every run overwrites the same members, so
 * a generator holds just its latest result.
 */
#include "Engine/UI/TextGenerator.h"

#include <algorithm>
#include <cmath>

#include "Engine/UI/RichText.h"

namespace engine {

namespace {

FontStyle StyleOf(FontStyle base, const StyledChar& c) {
    // Bit 1 is bold and bit 2 italic, so tags can add to the base style but not remove from it:
    // base 1 with an italic tag gives 3.
    int bits = static_cast<int>(base);
    if (c.bold) bits |= 1;
    if (c.italic) bits |= 2;
    return static_cast<FontStyle>(bits);
}

struct Placed {
    size_t index;  // into the styled chars
    float x;       // origin from the line's start
    // Includes kerning towards the next character on the line, so x + advance is where that one
    // starts.
    float advance;
    int size;
    FontStyle style;
};

}  // namespace

bool TextGenerator::Populate(const std::string& text, const TextGenerationSettings& s) {
    if (!s.resizeTextForBestFit) return Layout(text, s, s.fontSize, true);
    // Largest size in the range whose layout fits the rect.
    int lo = std::max(1, s.resizeTextMinSize), hi = std::max(lo, s.resizeTextMaxSize);
    // Stays at the minimum when no size fits.
    int best = lo;
    // The binary search relies on smaller sizes fitting whenever a larger one does. For 10 to 40
    // it tries 25; if that fits, 33; if that doesn't, 29.
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        TextGenerationSettings t = s;
        // Forced so that Layout reports lines that don't fit even if the caller allows overflow;
        // the final run uses the caller's own mode.
        t.verticalOverflow = VerticalWrapMode::Truncate;
        bool fits = Layout(text, t, mid, false) && extents_.y <= s.generationExtents.y + 0.01f &&
                    (s.horizontalOverflow == HorizontalWrapMode::Overflow ||
                     extents_.x <= s.generationExtents.x + 0.01f);
        if (fits) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return Layout(text, s, best, true);
}

bool TextGenerator::Layout(const std::string& text, const TextGenerationSettings& s, int baseSize,
                           bool emit) {
    lines_.clear();
    chars_.clear();
    verts_.clear();
    glyphs_.clear();
    plain_.clear();
    extents_ = Vector2(0, 0);
    usedSize_ = baseSize;
    const Font* font = s.font;
    std::vector<StyledChar> styled = ParseRichText(text, s.richText, malformed_);
    plain_.reserve(styled.size());
    for (const auto& c : styled) plain_.push_back(c.c);
    // Without a font only the plain text is filled in, and the result still counts as fitting.
    if (!font) return true;

    const float width = s.generationExtents.x;
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;

    // Break into lines of placed characters.
    std::vector<std::vector<Placed>> lines(1);
    float x = 0;
    size_t lastSpace = SIZE_MAX;  // position in the current line after which to break
    for (size_t i = 0; i < styled.size(); ++i) {
        const StyledChar& sc = styled[i];
        auto& line = lines.back();
        if (sc.c == '\n') {
            // The newline stays on its line with no advance, so it still gets a character entry. A
            // trailing newline leaves an empty last line.
            line.push_back({i, x, 0, sc.size ? sc.size : baseSize, StyleOf(s.fontStyle, sc)});
            lines.emplace_back();
            x = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        int size = sc.size ? sc.size : baseSize;
        FontStyle style = StyleOf(s.fontStyle, sc);
        float adv = font->Glyph(sc.c, size, style).advance;
        float kern = 0;
        // Kerning applies only between neighbours on one line that share size and style. It is
        // added to the earlier character's advance so that carried characters keep it when their
        // positions are summed again.
        if (!line.empty() && line.back().size == size && line.back().style == style)
            kern = font->Kerning(styled[line.back().index].c, sc.c, size, style);
        if (kern != 0) {
            line.back().advance += kern;
            x += kern;
        }
        bool isSpace = sc.c == ' ' || sc.c == '\t';
        // Spaces never cause a break and may hang past the edge. A character wider than the rect
        // is still placed, because an empty line never breaks.
        if (wrap && !isSpace && x + adv > width + 0.001f && !line.empty()) {
            // Break at the last space, else before this character.
            std::vector<Placed> carry;
            // If 'd' overflows in "ab cd", lastSpace is 2: "ab " stays and 'c' is carried to the
            // new line ahead of 'd'. When the space is the line's last character, nothing is
            // carried.
            if (lastSpace != SIZE_MAX && lastSpace + 1 < line.size()) {
                carry.assign(line.begin() + static_cast<long>(lastSpace) + 1, line.end());
                line.resize(lastSpace + 1);
            }
            lines.emplace_back();
            auto& next = lines.back();
            float nx = 0;
            for (Placed p : carry) {
                p.x = nx;
                nx += p.advance;
                next.push_back(p);
            }
            x = nx;
            lastSpace = SIZE_MAX;
        }
        // Fetched again because emplace_back may have reallocated the lines and left the earlier
        // reference dangling.
        auto& cur = lines.back();
        cur.push_back({i, x, adv, size, style});
        if (isSpace) lastSpace = cur.size() - 1;
        x += adv;
    }

    // Vertical metrics per line.
    struct LineMetrics {
        float height, ascent, width;
    };
    std::vector<LineMetrics> metrics;
    metrics.reserve(lines.size());
    float totalHeight = 0, maxWidth = 0;
    for (const auto& line : lines) {
        // Starting at the base size gives empty lines a height and keeps small-size tags from
        // shrinking a line.
        int maxSize = baseSize;
        FontStyle st = s.fontStyle;
        for (const auto& p : line) maxSize = std::max(maxSize, p.size);
        float lh = font->LineHeight(maxSize, st);
        float w = 0;
        for (const auto& p : line) {
            char32_t c = styled[p.index].c;
            // Trailing whitespace is left out so it doesn't shift aligned text; inner spaces count
            // through the x of the characters after them.
            if (c != ' ' && c != '\t' && c != '\n') w = std::max(w, p.x + p.advance);
        }
        metrics.push_back({lh, font->Ascent(maxSize, st), w});
        maxWidth = std::max(maxWidth, w);
    }
    // Spacing applies after each line but the last: three lines of height 10 at spacing 1.5 total
    // 15 + 15 + 10 = 40.
    for (size_t i = 0; i < metrics.size(); ++i)
        totalHeight += metrics[i].height * (i + 1 < metrics.size() ? s.lineSpacing : 1.0f);

    // Keep the lines that fit vertically (Truncate).
    bool fitted = true;
    size_t keep = lines.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        float h = 0;
        keep = 0;
        for (size_t i = 0; i < metrics.size(); ++i) {
            // A line is tested by its bare height, without the spacing after it. In a rect 30
            // high, those three lines end at 10, 25 and 40, so two are kept and the total becomes
            // 25.
            float next = h + metrics[i].height;
            if (next > s.generationExtents.y + 0.01f) break;
            h = next + metrics[i].height * (s.lineSpacing - 1.0f);
            keep = i + 1;
        }
        if (keep < lines.size()) {
            fitted = false;
            totalHeight = 0;
            maxWidth = 0;
            for (size_t i = 0; i < keep; ++i) {
                totalHeight += metrics[i].height * (i + 1 < keep ? s.lineSpacing : 1.0f);
                maxWidth = std::max(maxWidth, metrics[i].width);
            }
        }
    }
    extents_ = Vector2(maxWidth, totalHeight);
    // A measuring run ends here with only the extents set. Width can still fail when wrapping, as
    // with one character wider than the rect.
    if (!emit) return fitted && !(wrap && maxWidth > width + 0.01f);

    // Place the lines in the rect (pivot at the origin).
    const Vector2 ext = s.generationExtents;
    float left = -s.pivot.x * ext.x;
    float top = (1.0f - s.pivot.y) * ext.y;
    // With a centred pivot in a 200 by 100 rect, left is -100 and top is 50; a total height of 40
    // and an anchor factor of 0.5 start the text at y 20.
    float y = top - (ext.y - totalHeight) * AnchorYFromTop(s.textAnchor);
    Color32 base(s.color);
    for (size_t li = 0; li < keep; ++li) {
        const auto& line = lines[li];
        const auto& m = metrics[li];
        float lineX = left + (ext.x - m.width) * AnchorX(s.textAnchor);
        // Added before the line's characters, so the size of chars_ is the index of its first one.
        lines_.push_back({static_cast<int>(chars_.size()), m.height, y, m.height * (s.lineSpacing - 1.0f)});
        float baseline = y - m.ascent;
        for (const auto& p : line) {
            const StyledChar& sc = styled[p.index];
            Vector2 origin(lineX + p.x, baseline);
            chars_.push_back({origin, p.advance, sc.c, sc.source});
            if (sc.c == ' ' || sc.c == '\t' || sc.c == '\n') continue;
            GlyphMetrics g = font->Glyph(sc.c, p.size, p.style);
            if (g.xMax <= g.xMin || g.yMax <= g.yMin) continue;
            // A tag's alpha is multiplied by the text's, so fading the text fades tagged parts
            // too: 0.5 and 0.5 give 0.25.
            Color32 col = sc.hasColor
                              ? Color32(Color(sc.color.r, sc.color.g, sc.color.b, sc.color.a * s.color.a))
                              : base;
            float x0 = origin.x + g.xMin, x1 = origin.x + g.xMax;
            float y0 = origin.y + g.yMin, y1 = origin.y + g.yMax;
            const int line = static_cast<int>(li);
            // Corners run bottom-left, top-left, top-right, bottom-right; Text::OnPopulateMesh
            // depends on these groups of four.
            verts_.push_back({Vector3(x0, y0, 0), col, Vector2(0, 0), sc.source, line});
            verts_.push_back({Vector3(x0, y1, 0), col, Vector2(0, 1), sc.source, line});
            verts_.push_back({Vector3(x1, y1, 0), col, Vector2(1, 1), sc.source, line});
            verts_.push_back({Vector3(x1, y0, 0), col, Vector2(1, 0), sc.source, line});
            glyphs_.push_back({sc.c, p.size, p.style, sc.source, line});
        }
        y -= m.height * s.lineSpacing;
    }
    return fitted;
}

const UIGlyphInfo* TextGenerator::GlyphAt(int charIndex) const {
    // The binary search needs glyphs in ascending source order, which holds as long as the parser
    // returns characters in typed order. Whitespace and dropped lines have no glyph and give null.
    // The pointer is good only until the next layout, which clears the list.
    auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), charIndex,
                               [](const UIGlyphInfo& g, int c) { return g.charIndex < c; });
    return it != glyphs_.end() && it->charIndex == charIndex ? &*it : nullptr;
}

float TextGenerator::GetPreferredWidth(const std::string& text, const TextGenerationSettings& s) {
    TextGenerationSettings t = s;
    // Without wrapping only newlines break lines, so the result is the widest typed line.
    t.horizontalOverflow = HorizontalWrapMode::Overflow;
    t.verticalOverflow = VerticalWrapMode::Overflow;
    t.resizeTextForBestFit = false;
    Layout(text, t, s.fontSize, false);
    return extents_.x;
}

float TextGenerator::GetPreferredHeight(const std::string& text, const TextGenerationSettings& s) {
    TextGenerationSettings t = s;
    // The horizontal mode is kept, so the given width still decides how many lines are counted.
    t.verticalOverflow = VerticalWrapMode::Overflow;
    t.resizeTextForBestFit = false;
    Layout(text, t, s.fontSize, false);
    return extents_.y;
}

}  // namespace engine
