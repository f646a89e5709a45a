/*
 * Decodes UTF-8 text and turns it into a flat list of characters, each with its style and its
 * position in the typed text. ParseRichText works in passes: it decodes the text, splits it into
 * characters and recognised tags, pairs the tags with a stack, then walks the tokens again while
 * tracking the open styles. Pairing must finish before styling, since only then is it known which
 * tags take effect and which are shown as typed. Positions count decoded code points, not bytes.
 */
#include "Engine/UI/RichText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace engine {

// Bad input never fails the whole string: each byte that can't start or complete a sequence
// becomes U+FFFD and decoding resumes at the next byte.
std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte give the sequence length. Zero marks a byte that can't
        // start one, such as a stray continuation byte (0x80 to 0xBF).
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        // Testing the length against the end here is what keeps the s[i + k] reads below in range
        // when the text is cut off inside a character.
        if (len == 0 || i + len > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the first byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For C3 A9, 0xC3 gives 3, then (3 << 6) | 0x29 gives 0xE9.
        char32_t c = len == 1 ? b : (b & (0xFF >> (len + 1)));
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cb = static_cast<unsigned char>(s[i + k]);
            if ((cb >> 6) != 0x2) {
                ok = false;
                break;
            }
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Steps over the first byte only, because the byte that broke the sequence may itself
            // start a valid character.
            ++i;
            continue;
        }
        out.push_back(c);
        i += len;
    }
    return out;
}

// Accepts '#' with six or eight hex digits, or a listed name, both in either letter case. On
// false, out is unchanged.
bool ParseHtmlColor(const std::string& s, Color& out) {
    if (!s.empty() && s[0] == '#') {
        std::string hex = s.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        // strtol would accept signs and spaces and stop quietly at a wrong digit, so the digits
        // are checked before it is used.
        if (!std::all_of(hex.begin(), hex.end(),
                         [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            return false;
        // Reads the i-th pair of digits as 0 to 1. In "ff8000", byte(1) reads "80", which is 128 /
        // 255, about 0.5.
        auto byte = [&](int i) { return std::strtol(hex.substr(i * 2, 2).c_str(), nullptr, 16) / 255.0f; };
        out = Color(byte(0), byte(1), byte(2), hex.size() == 8 ? byte(3) : 1.0f);
        return true;
    }
    struct Named {
        const char* name;
        unsigned rgb;
    };
    // Colours are packed as 0xRRGGBB and unpacked by the shifts below: orange, 0xffa500, gives
    // 255, 165 and 0 before the division. Names must be in lower case here, since the input is
    // lowered before the comparison.
    static const Named names[] = {
        {"aqua", 0x00ffff},    {"black", 0x000000},    {"blue", 0x0000ff},      {"brown", 0xa52a2a},
        {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff},   {"green", 0x008000},
        {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
        {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
        {"orange", 0xffa500},  {"purple", 0x800080},   {"red", 0xff0000},       {"silver", 0xc0c0c0},
        {"teal", 0x008080},    {"white", 0xffffff},    {"yellow", 0xffff00},
    };
    std::string lower = s;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (const auto& n : names)
        if (lower == n.name) {
            out = Color(((n.rgb >> 16) & 0xFF) / 255.0f, ((n.rgb >> 8) & 0xFF) / 255.0f,
                        (n.rgb & 0xFF) / 255.0f, 1);
            return true;
        }
    return false;
}

namespace {

enum class TagKind { B, I, Size, Color };

// Either one typed character (c) or one whole tag (kind, source). Size and colour are meaningful
// only for a valid opening tag of that kind.
struct Token {
    enum class Type { Char, Open, Close } type = Type::Char;
    char32_t c = 0;
    TagKind kind = TagKind::B;
    int size = 0;
    Color color;
    std::u32string source;  // the tag as typed
    int at = 0;             // position in the typed text
    // Set when the tag is to be shown as typed, either because its value is unusable or because it
    // has no partner.
    bool literal = false;
    bool valid = true;  // a known tag with a usable value
};

// Keeps one char per code point. The '?' stands in for non-ASCII characters and occurs in no tag
// name, number or colour, so such a body can't be mistaken for a usable tag.
std::string Narrow(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// Reads a tag body ("b", "/size", "color=#ff0000"); false when it is no tag of ours.
bool ReadTag(const std::string& body, Token& t) {
    bool close = !body.empty() && body[0] == '/';
    std::string rest = close ? body.substr(1) : body;
    std::string name = rest, value;
    bool hasValue = false;
    if (auto eq = rest.find('='); eq != std::string::npos) {
        name = rest.substr(0, eq);
        value = rest.substr(eq + 1);
        hasValue = true;
        // Matching single or double quotes around the value are dropped, so size="20" and size=20
        // read alike. The length test keeps a lone quote from counting as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
    }
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name == "b") {
        t.kind = TagKind::B;
    } else if (name == "i") {
        t.kind = TagKind::I;
    } else if (name == "size") {
        t.kind = TagKind::Size;
    } else if (name == "color") {
        t.kind = TagKind::Color;
    } else {
        // The caller then treats the '<' as an ordinary character and does not report the text as
        // malformed. A known tag with a bad value returns true with valid unset instead.
        return false;
    }
    t.type = close ? Token::Type::Close : Token::Type::Open;
    if (close) {
        // A closing tag takes no value, so "/color=red" is recognised but not valid.
        t.valid = !hasValue;
        return true;
    }
    if (t.kind == TagKind::Size) {
        char* end = nullptr;
        long v = hasValue && !value.empty() ? std::strtol(value.c_str(), &end, 10) : 0;
        // The whole value must be a number from 1 to 9999. "20px" fails because end stops at 'p',
        // and a missing value fails because end stays null. An overflowing number comes back from
        // strtol as an extreme value and fails the range test.
        t.valid = hasValue && end && *end == '\0' && v > 0 && v < 10000;
        t.size = static_cast<int>(v);
    } else if (t.kind == TagKind::Color) {
        t.valid = hasValue && ParseHtmlColor(value, t.color);
    } else {
        t.valid = !hasValue;
    }
    return true;
}

}  // namespace

// Sets malformed when a known tag has an unusable value or lacks its partner. Such tags stay in
// the output as text, so nothing typed is lost.
std::vector<StyledChar> ParseRichText(const std::string& text, bool richText, bool& malformed) {
    malformed = false;
    std::u32string u = DecodeUtf8(text);
    std::vector<StyledChar> out;
    // With rich text off, tags are ordinary characters and each source is simply the character's
    // index.
    if (!richText) {
        out.reserve(u.size());
        for (size_t i = 0; i < u.size(); ++i) {
            StyledChar sc;
            sc.c = u[i];
            sc.source = static_cast<int>(i);
            out.push_back(sc);
        }
        return out;
    }
    // Tokens, with tag-like parts recognised.
    std::vector<Token> tokens;
    tokens.reserve(u.size());
    for (size_t i = 0; i < u.size(); ++i) {
        if (u[i] == '<') {
            size_t close = u.find('>', i + 1);
            size_t nextOpen = u.find('<', i + 1);
            // A tag must close before another '<' begins. In "a<b c<i>x</i>" the first '<' is
            // therefore plain text, while "<i>" is still found.
            if (close != std::u32string::npos && (nextOpen == std::u32string::npos || close < nextOpen)) {
                Token t;
                if (ReadTag(Narrow(u.substr(i + 1, close - i - 1)), t)) {
                    t.source = u.substr(i, close - i + 1);
                    t.at = static_cast<int>(i);
                    if (!t.valid) {
                        // Literal tags are skipped when pairing, so the partner of a bad tag ends
                        // up unpaired and is shown as typed too.
                        t.literal = true;
                        malformed = true;
                    }
                    tokens.push_back(std::move(t));
                    // Jumps to the '>' and lets the loop's increment move past it.
                    i = close;
                    continue;
                }
            }
        }
        Token t;
        t.c = u[i];
        t.at = static_cast<int>(i);
        tokens.push_back(std::move(t));
    }
    // Pair tags; anything unpaired stays literal.
    std::vector<size_t> stack;
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (t.type == Token::Type::Char || t.literal) continue;
        if (t.type == Token::Type::Open) {
            // A closing tag matches only the innermost open tag. In "<b><i>x</b></i>", "</b>"
            // meets i on top and becomes literal, "</i>" then closes i, and "<b>" is left over.
            // The result shows "<b>x</b>" with the x italic.
            stack.push_back(i);
        } else if (!stack.empty() && tokens[stack.back()].kind == t.kind) {
            stack.pop_back();
        } else {
            t.literal = true;
            malformed = true;
        }
    }
    // Opening tags that were never closed also become text, so they style nothing after them.
    for (size_t i : stack) {
        tokens[i].literal = true;
        malformed = true;
    }
    // Styled characters.
    struct Style {
        // Counts rather than flags, so that closing an inner bold inside an outer one leaves the
        // text bold.
        int bold = 0, italic = 0;
        // Sizes and colours are stacks so that closing a tag restores the enclosing value: in
        // "<size=20>a<size=30>b</size>c</size>", a and c get 20 and b gets 30.
        std::vector<int> sizes;
        std::vector<Color> colors;
    } st;
    // Only a starting capacity: a literal tag expands to several characters, while an effective
    // one yields none.
    out.reserve(tokens.size());
    auto emit = [&](char32_t c, int at) {
        StyledChar sc;
        sc.c = c;
        sc.source = at;
        sc.bold = st.bold > 0;
        sc.italic = st.italic > 0;
        // A size of 0 means that no size tag applies. Likewise, hasColor stays unset without a
        // colour tag.
        sc.size = st.sizes.empty() ? 0 : st.sizes.back();
        if (!st.colors.empty()) {
            sc.hasColor = true;
            sc.color = st.colors.back();
        }
        out.push_back(sc);
    };
    for (const Token& t : tokens) {
        if (t.type == Token::Type::Char) {
            emit(t.c, t.at);
        } else if (t.literal) {
            // Each character of the tag gets its own typed position, and takes the style of the
            // tags around it.
            for (size_t k = 0; k < t.source.size(); ++k) emit(t.source[k], t.at + static_cast<int>(k));
        } else if (t.type == Token::Type::Open) {
            // Effective tags change the state and emit nothing, so positions can skip: "<b>x</b>"
            // gives one bold character with source 3.
            switch (t.kind) {
                case TagKind::B:
                    ++st.bold;
                    break;
                case TagKind::I:
                    ++st.italic;
                    break;
                case TagKind::Size:
                    st.sizes.push_back(t.size);
                    break;
                case TagKind::Color:
                    st.colors.push_back(t.color);
                    break;
            }
        } else {
            // Pairing guarantees that each close reaching this point has an earlier effective open
            // of the same kind, so the counts stay at zero or above and the pops never meet an
            // empty vector.
            switch (t.kind) {
                case TagKind::B:
                    --st.bold;
                    break;
                case TagKind::I:
                    --st.italic;
                    break;
                case TagKind::Size:
                    st.sizes.pop_back();
                    break;
                case TagKind::Color:
                    st.colors.pop_back();
                    break;
            }
        }
    }
    return out;
}

}  // namespace engine
