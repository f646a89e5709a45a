/*
 * Shifts the glyph vertices of a text widget sideways to widen its letter spacing. ModifyMesh
 * first works out one shift per raw character, line by line, from the text generator's layout,
 * then adds it to the vertices through their charIndex. set_spacing marks the graphic's vertices
 * dirty so that the mesh is built again.
 */
#include "TessorCode/UI/UILetterSpacing.h"

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/RichText.h"
#include "Engine/UI/Text.h"

namespace Tessor {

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
    // Spacing 10 at font size 30 gives 3 units between neighbouring letters.
    const float letterOffset = m_spacing * static_cast<float>(text->fontSize()) / 100.0f;
    const float factor = engine::AnchorX(text->alignment());
    const bool skipTags = useRichText && text->supportRichText();
    static const std::regex tags(SupportedTagRegexPattersn);

    // Horizontal shift of every typed character (NaN: no glyph of it moves).
    std::vector<float> shift(raw.size(), std::nanf(""));
    for (size_t li = 0; li < lines.size(); ++li) {
        const int firstChar = lines[li].startCharIdx;
        size_t begin = 0;
        // A line starts right after the raw character behind the previous generated one. The end
        // below uses the same rule, so neighbouring lines meet without gap or overlap, and raw
        // characters that generated nothing fall to the later line.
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
            // One byte per character, with a filler for non-ASCII, keeps regex positions equal to
            // raw indices; UTF-8 bytes would shift them.
            for (size_t i = begin; i < end; ++i)
                narrow.push_back(raw[i] < 0x80 ? static_cast<char>(raw[i]) : '\x7f');
            for (std::sregex_iterator it(narrow.begin(), narrow.end(), tags), stop; it != stop; ++it)
                for (long k = 0; k < it->length(); ++k) isTag[static_cast<size_t>(it->position() + k)] = true;
        }
        int n = 0;
        for (bool t : isTag) n += t ? 0 : 1;
        // Three letters have two gaps: with letterOffset 3 and factor 0.5 the offset is 3, so the
        // letters move by -3, 0 and 3 and the line stays centred. A line of tags alone has n = 0,
        // but then no shift is written.
        const float lineOffset = factor * letterOffset * static_cast<float>(n - 1);
        int j = 0;
        for (size_t i = begin; i < end; ++i) {
            // Tag characters keep NaN and do not advance j, so the letters around a tag stay one
            // step apart.
            if (isTag[i - begin]) continue;
            shift[i] = letterOffset * static_cast<float>(j++) - lineOffset;
        }
    }
    for (auto& v : vh.vertices()) {
        // Skips vertices that belong to no character of the current text. The vertices of one
        // glyph share an index, so it moves without stretching.
        if (v.charIndex < 0 || v.charIndex >= static_cast<int>(shift.size())) continue;
        const float dx = shift[static_cast<size_t>(v.charIndex)];
        if (!std::isnan(dx)) v.position.x += dx;
    }
}

}  // namespace Tessor
