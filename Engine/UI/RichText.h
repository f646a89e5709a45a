#pragma once
// Splits text with rich-text tags into styled characters. Tags: <b>, <i>,
// <size=n>, <color=#rrggbb>, <color=#rrggbbaa> or a colour name, each closed by
// its </name>. A tag that is malformed, unknown-valued, unclosed or closed out
// of order stays in the text as typed.
#include <string>
#include <vector>

#include "Engine/Math/Color.h"

namespace engine {

// One character of a rich text with its style.
struct StyledChar {
    char32_t c = 0;
    bool bold = false;
    bool italic = false;
    int size = 0;  // 0: the text's own size
    bool hasColor = false;
    Color color;
    // Position in the typed text, in characters (tags and spaces counted).
    int source = 0;
};

// UTF-8 to UTF-32; invalid bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& s);

// `malformed` is set when a tag-like part had to stay literal.
std::vector<StyledChar> ParseRichText(const std::string& text, bool richText, bool& malformed);

// "#rrggbb", "#rrggbbaa" or a colour name ("red", "lightblue", ...).
bool ParseHtmlColor(const std::string& s, Color& out);

}  // namespace engine
