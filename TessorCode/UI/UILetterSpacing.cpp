/*
 * Widens the gaps between letters after the text has been laid out, by moving the finished glyph
 * vertices sideways. Changing the spacing marks the graphic's vertices dirty; ModifyMesh works
 * line by line from the text generator's records, computes one shift per typed character and
 * applies it to the vertices that carry that character's index. Line breaks are taken as the
 * generator chose them, so added space does not rewrap a line.
 */
#include "TessorCode/UI/UILetterSpacing.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/RichText.h"
#include "Engine/UI/Text.h"

namespace Tessor {

namespace {

// The length of the supported rich-text tag that starts at `at`, or 0: the
// alternatives of SupportedTagRegexPattersn tried in their order, a "<size=",
// "<color=" or "<material=" tag closed by the first '>' on its line. Plain
// loops, so a long line costs one pass and no recursion.
size_t LetterSpacingTagAt(const std::string& s, size_t at) {
    static constexpr const char* kPlain[] = {"<b>", "</b>", "<i>", "</i>"};
    static constexpr const char* kOpen[] = {"<size=", "<color=", "<material="};
    static constexpr const char* kClose[] = {"</size>", "</color>", "</material>"};
    const std::string_view rest(s.data() + at, s.size() - at);
    for (const char* t : kPlain)
        if (rest.starts_with(t)) return std::string_view(t).size();
    for (int k = 0; k < 3; ++k) {
        const std::string_view open(kOpen[k]);
        if (rest.starts_with(open)) {
            for (size_t i = open.size(); i < rest.size(); ++i) {
                if (rest[i] == '>') return i + 1;
                // A tag still open at the line's end is no tag: the scan stops here and its
                // characters count as letters.
                if (rest[i] == '\n' || rest[i] == '\r') break;
            }
        }
        if (rest.starts_with(kClose[k])) return std::string_view(kClose[k]).size();
    }
    return 0;
}

}  // namespace

void UILetterSpacing::set_spacing(float v) {
    if (m_spacing == v) return;
    m_spacing = v;
    if (auto* g = GetComponent<engine::Graphic>()) g->SetVerticesDirty();
}

void UILetterSpacing::ModifyMesh(engine::VertexHelper& vh) {
    if (!isActiveAndEnabled()) return;
    auto* text = GetComponent<engine::Text>();
    if (!text) {
        engine::Log::Warning("LetterSpacing: Missing Text component");
        return;
    }
    const engine::TextGenerator& gen = text->cachedTextGenerator();
    const auto& chars = gen.characters();
    const auto& lines = gen.lines();
    const std::u32string raw = engine::DecodeUtf8(text->text());
    // Spacing 10 at font size 40 gives 4 units per gap.
    const float letterOffset = m_spacing * static_cast<float>(text->fontSize()) / 100.0f;
    const float factor = engine::AnchorX(text->alignment());
    const bool skipTags = useRichText && text->supportRichText();

    // Horizontal shift of every typed character (NaN: no glyph of it moves).
    std::vector<float> shift(raw.size(), std::nanf(""));
    for (size_t li = 0; li < lines.size(); ++li) {
        const int firstChar = lines[li].startCharIdx;
        size_t begin = 0;
        // startCharIdx counts generated characters, while raw holds the typed ones. The last
        // character before this line gives a typed position through sourceIndex, and the line
        // begins one past it.
        if (li > 0 && firstChar > 0 && firstChar <= static_cast<int>(chars.size()))
            begin = static_cast<size_t>(chars[static_cast<size_t>(firstChar) - 1].sourceIndex) + 1;
        size_t end = raw.size();
        if (li + 1 < lines.size()) {
            const int nextFirst = lines[li + 1].startCharIdx;
            if (nextFirst > 0 && nextFirst <= static_cast<int>(chars.size()))
                end = static_cast<size_t>(chars[static_cast<size_t>(nextFirst) - 1].sourceIndex) + 1;
        }
        end = std::min(end, raw.size());
        // The line feed or the space the line broke at belongs to no line.
        if (end > begin && (raw[end - 1] == U'\n' || (li + 1 < lines.size() && raw[end - 1] == U' '))) --end;
        if (begin >= end) continue;
        std::vector<bool> isTag(end - begin, false);
        if (skipTags) {
            std::string narrow;
            narrow.reserve(end - begin);
            // One byte per code point keeps positions in narrow equal to those in raw, offset by
            // begin, so tag lengths fit both. A non-ASCII character becomes a filler that can
            // start no tag.
            for (size_t i = begin; i < end; ++i)
                narrow.push_back(raw[i] < 0x80 ? static_cast<char>(raw[i]) : '\x7f');
            for (size_t i = 0; i < narrow.size();) {
                const size_t len = narrow[i] == '<' ? LetterSpacingTagAt(narrow, i) : 0;
                if (len == 0) {
                    ++i;
                    continue;
                }
                for (size_t k = 0; k < len; ++k) isTag[i + k] = true;
                i += len;
            }
        }
        int n = 0;
        for (bool t : isTag) n += t ? 0 : 1;
        // n letters have n - 1 gaps, and factor says how much of that added width is taken back to
        // keep the alignment. With 4 units per gap, five letters and factor 0.5, lineOffset is 8
        // and the shifts are -8, -4, 0, 4 and 8.
        const float lineOffset = factor * letterOffset * static_cast<float>(n - 1);
        int j = 0;
        for (size_t i = begin; i < end; ++i) {
            if (isTag[i - begin]) continue;
            shift[i] = letterOffset * static_cast<float>(j++) - lineOffset;
        }
    }
    for (auto& v : vh.vertices()) {
        // The vertices of one glyph share a charIndex and so get the same shift, which moves the
        // glyph without stretching it.
        if (v.charIndex < 0 || v.charIndex >= static_cast<int>(shift.size())) continue;
        const float dx = shift[static_cast<size_t>(v.charIndex)];
        if (!std::isnan(dx)) v.position.x += dx;
    }
}

}  // namespace Tessor
