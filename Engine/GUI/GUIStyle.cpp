/*
 * Estimates text sizes for layout from character counts and the font size alone, without reading
 * any font, and sets the few skin styles that differ from the defaults.
 */
#include "Engine/GUI/GUIStyle.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
int Size(const GUIStyle& s) { return s.fontSize > 0 ? s.fontSize : 14; }
// UTF-8 characters (continuation bytes not counted).
int Chars(const std::string& t) {
    int n = 0;
    for (unsigned char c : t) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}
}  // namespace

float GUIStyle::lineHeight() const { return std::ceil(Size(*this) * 1.3f) + 4.0f; }

// An empty text still runs the loop once and gets 8, the padding alone. Five characters at size 14
// give ceil(38.5) + 8 = 47.
float GUIStyle::CalcWidth(const std::string& text) const {
    if (fixedWidth > 0) return fixedWidth;
    size_t start = 0;
    int widest = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        widest = std::max(widest, Chars(line));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return std::ceil(widest * Size(*this) * 0.55f) + 8.0f;
}

float GUIStyle::CalcHeight(const std::string& text, float width) const {
    if (fixedHeight > 0) return fixedHeight;
    int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    if (wordWrap && width > 8) {
        // At size 14 and width 108, 100 / 7.7 gives 12 characters per line, so 30 characters need
        // 3 lines: 3 * 19 + 4 = 61. The minimum of 1 keeps the next division from dividing by
        // zero.
        float perLine = std::max(1.0f, std::floor((width - 8) / (Size(*this) * 0.55f)));
        lines = std::max(lines, static_cast<int>(std::ceil(Chars(text) / perLine)));
    }
    return lines * (lineHeight() - 4.0f) + 4.0f;
}

GUISkin::GUISkin() {
    box.alignment = GuiTextAnchor::UpperCenter;
    button.alignment = GuiTextAnchor::MiddleCenter;
    textArea.wordWrap = true;
    window.alignment = GuiTextAnchor::UpperCenter;
}

}  // namespace engine
