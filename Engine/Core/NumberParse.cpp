/*
 * Converts text to integers, reals, decimals, booleans and single characters, and reports the
 * result as a ParseStatus. The integer overloads share one template, float goes through the double
 * parser, and NumberBody checks the grammar for both reals and Decimal. ParseByName picks an
 * overload from a type name and stores the result in a variant. Throughout, `out` is written only
 * when the status is Ok.
 */
#include "Engine/Core/NumberParse.h"
#include "Engine/Core/TextSplit.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "Engine/Core/ShortestNumber.h"

namespace engine::text {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Tests single bytes, so only ASCII blanks count; a multi-byte UTF-8 space is left in place and
// makes a number fail.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The result is a view into the caller's text; text of blanks alone gives an empty view.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Tries a short path for bare digits first and falls back to a full path that handles blanks, a
// plus sign and long text. The short path decides only when it has consumed the whole text, so
// malformed input is always judged by the full path.
template <typename T>
ParseStatus ParseInteger(std::string_view raw, T& out) {
    // The common case: a few digits, maybe a minus sign, nothing around them.
    if (!raw.empty() && raw.size() <= 18) {
        const bool minus = raw[0] == '-';
        size_t k = minus ? 1 : 0;
        // Cannot overflow: 18 characters hold at most 18 digits, and 10^18 - 1 fits in int64_t.
        int64_t v = 0;
        for (; k < raw.size() && IsDigit(raw[k]); ++k) v = v * 10 + (raw[k] - '0');
        if (k == raw.size() && k > (minus ? 1u : 0u)) {
            if (minus) v = -v;
            // The upper bound is compared unsigned because the maximum of uint64_t does not fit in
            // int64_t. For int8_t "200" overflows; for unsigned types "-1" falls below the minimum
            // 0 and overflows, while "-0" gives 0.
            if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                return ParseStatus::Overflow;
            out = static_cast<T>(v);
            return ParseStatus::Ok;
        }
    }
    std::string_view s = Trim(raw);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return ParseStatus::Format;
    // Wide enough for one step past 64 bits: v is at most 2^64 - 1 before it is multiplied by 10.
    unsigned __int128 v = 0;
    bool big = false;
    for (char c : s) {
        if (!IsDigit(c)) return ParseStatus::Format;
        // Once too big, v stops growing but the scan goes on, so a later bad character still gives
        // Format: "99999999999999999999x" is malformed, not an overflow.
        if (!big) {
            v = v * 10 + static_cast<unsigned>(c - '0');
            if (v > static_cast<unsigned __int128>(std::numeric_limits<uint64_t>::max())) big = true;
        }
    }
    if (big) return ParseStatus::Overflow;
    // Negated in 128 bits, so the minimum of int64_t, whose magnitude is one more than the
    // maximum, passes the range check.
    __int128 signedV = negative ? -static_cast<__int128>(v) : static_cast<__int128>(v);
    if (signedV < static_cast<__int128>(std::numeric_limits<T>::min()) ||
        signedV > static_cast<__int128>(std::numeric_limits<T>::max()))
        return ParseStatus::Overflow;
    out = static_cast<T>(signedV);
    return ParseStatus::Ok;
}

using engine::text::EqualsNoCase;

// The number's text checked against the grammar, with thousands separators
// removed: what from_chars reads. False when the grammar does not hold.
bool NumberBody(std::string_view s, bool allowExponent, std::string& body) {
    body.clear();
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        // A plus sign is dropped because from_chars accepts only a leading minus.
        if (s[i] == '-') body.push_back('-');
        ++i;
    }
    size_t intDigits = 0, fracDigits = 0;
    // Commas are skipped anywhere after the first integer digit, whatever the group size: "1,234"
    // and "12,34" both give "1234". A leading comma ends the loop and fails below.
    while (i < s.size() && (IsDigit(s[i]) || (s[i] == ',' && intDigits > 0))) {
        if (s[i] != ',') {
            body.push_back(s[i]);
            ++intDigits;
        }
        ++i;
    }
    if (i < s.size() && s[i] == '.') {
        body.push_back('.');
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            body.push_back(s[i++]);
            ++fracDigits;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." does not.
    if (intDigits + fracDigits == 0) return false;
    if (allowExponent && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        body.push_back('e');
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) body.push_back(s[i++]);
        size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) {
            body.push_back(s[i++]);
            ++expDigits;
        }
        if (expDigits == 0) return false;
    }
    // Anything left over fails, including an exponent when allowExponent is false.
    return i == s.size();
}

// Tries a direct read, then the special words, then the checked copy from NumberBody. Returns only
// Ok or Format: a value beyond double's range is still Ok.
ParseStatus ParseReal(std::string_view raw, double& out) {
    std::string_view s = Trim(raw);
    // The common case, a plain number ("-12.5", "1e3"): from_chars reads exactly
    // the grammar's texts over these characters (the words below have others), so the
    // checked copy is skipped.
    static constexpr auto kPlain = [] {
        std::array<bool, 256> t{};
        for (char c : std::string_view("0123456789.-eE+")) t[static_cast<unsigned char>(c)] = true;
        return t;
    }();
    bool plain = !s.empty() && s[0] != '+';
    for (size_t k = 0; plain && k < s.size(); ++k) plain = kPlain[static_cast<unsigned char>(s[k])];
    if (plain) {
        double quick = 0;
        auto [end, err] = ReadNumber(s.data(), s.data() + s.size(), quick);
        // A partial read is not accepted here: "1-2" has only plain characters but stops after the
        // 1, and NumberBody then refuses it. Out-of-range values also fall through to be settled
        // below.
        if (err == std::errc() && end == s.data() + s.size()) {
            out = quick;
            return ParseStatus::Ok;
        }
    }
    std::string_view word = s;
    bool negative = false;
    if (!word.empty() && (word[0] == '+' || word[0] == '-')) {
        negative = word[0] == '-';
        word.remove_prefix(1);
    }
    if (EqualsNoCase(word, "infinity") || word == "\u221E") {
        out = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return ParseStatus::Ok;
    }
    // Compared with the sign still attached, so "-nan" is not matched and ends as Format.
    if (EqualsNoCase(s, "nan")) {
        out = std::numeric_limits<double>::quiet_NaN();
        return ParseStatus::Ok;
    }
    std::string body;
    if (!NumberBody(s, true, body)) return ParseStatus::Format;
    double v = 0;
    auto [p, ec] = ReadNumber(body.data(), body.data() + body.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // Too small underflows to zero; too large is infinite, as the class library gives.
        bool tiny = body.find("e-") != std::string::npos;
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        if (body[0] == '-') v = -v;
    } else if (ec != std::errc() || p != body.data() + body.size()) {
        return ParseStatus::Format;
    }
    out = v;
    return ParseStatus::Ok;
}

}  // namespace

// The 8-bit overloads read numbers, not characters: "65" gives 65 and "A" gives Format.
ParseStatus Parse(std::string_view s, int8_t& out) { return ParseInteger(s, out); }
ParseStatus Parse(std::string_view s, uint8_t& out) { return ParseInteger(s, out); }
ParseStatus Parse(std::string_view s, int16_t& out) { return ParseInteger(s, out); }
ParseStatus Parse(std::string_view s, uint16_t& out) { return ParseInteger(s, out); }
ParseStatus Parse(std::string_view s, int32_t& out) { return ParseInteger(s, out); }
ParseStatus Parse(std::string_view s, uint32_t& out) { return ParseInteger(s, out); }
ParseStatus Parse(std::string_view s, int64_t& out) { return ParseInteger(s, out); }
ParseStatus Parse(std::string_view s, uint64_t& out) { return ParseInteger(s, out); }

ParseStatus Parse(std::string_view s, double& out) { return ParseReal(s, out); }

ParseStatus Parse(std::string_view s, float& out) {
    double d = 0;
    ParseStatus st = ParseReal(s, d);
    if (st != ParseStatus::Ok) return st;
    // Out of range only when it rounds beyond the largest Single: "3.4028235E+38" (the
    // text of float max) is a little above it as a double and rounds to it. From half an
    // ulp above the largest value, rounding gives infinity.
    constexpr double kFloatLimit = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;
    // The comparison includes the limit itself, because that tie rounds to infinity. The finite
    // test lets the word "Infinity" through.
    if (std::isfinite(d) && std::fabs(d) >= kFloatLimit) return ParseStatus::Overflow;
    out = static_cast<float>(d);
    return ParseStatus::Ok;
}

// Collects the digits into an integer m and counts those after the point in scale, so the value is
// m / 10^scale: "12.50" gives m = 1250 and scale = 2.
ParseStatus Parse(std::string_view raw, Decimal& out) {
    std::string body;
    if (!NumberBody(Trim(raw), false, body)) return ParseStatus::Format;
    bool negative = !body.empty() && body[0] == '-';
    unsigned __int128 m = 0;
    int scale = 0;
    bool afterPoint = false, dropped = false;
    int roundDigit = -1;
    bool stickyNonZero = false;
    const unsigned __int128 limit = (static_cast<unsigned __int128>(1) << 96) - 1;
    for (char c : body) {
        if (c == '-') continue;
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        int d = c - '0';
        if (dropped) {
            if (afterPoint) {
                if (roundDigit < 0)
                    roundDigit = d;
                else if (d != 0)
                    stickyNonZero = true;
            } else {
                return ParseStatus::Overflow;  // integer digits that do not fit
            }
            continue;
        }
        // m stays below 2^96, so this step cannot overflow 128 bits.
        unsigned __int128 next = m * 10 + static_cast<unsigned>(d);
        if (next > limit || (afterPoint && scale == Decimal::kMaxScale)) {
            if (!afterPoint) return ParseStatus::Overflow;
            // From here no digit may be appended, even a smaller one that would fit, since it
            // would land in the wrong decimal place. The first dropped digit decides the rounding
            // and later ones only break a tie.
            dropped = true;
            roundDigit = d;
            continue;
        }
        m = next;
        if (afterPoint) ++scale;
    }
    // Half to even: with a dropped 5 and nothing but zeros after it, a kept last digit of 2 stays
    // and a 3 becomes 4. A nonzero digit after the 5 always rounds up.
    if (roundDigit > 5 || (roundDigit == 5 && (stickyNonZero || (m & 1)))) {
        if (m == limit) return ParseStatus::Overflow;
        ++m;
    }
    Decimal d;
    // Zero is passed without a sign, so "-0.00" becomes plain zero with scale 2.
    if (!Decimal::FromMagnitude(m, scale, negative && m != 0, d)) return ParseStatus::Overflow;
    out = d;
    return ParseStatus::Ok;
}

// Only the two words are accepted; "1" and "0" give Format.
ParseStatus Parse(std::string_view raw, bool& out) {
    std::string_view s = Trim(raw);
    if (EqualsNoCase(s, "true")) {
        out = true;
        return ParseStatus::Ok;
    }
    if (EqualsNoCase(s, "false")) {
        out = false;
        return ParseStatus::Ok;
    }
    return ParseStatus::Format;
}

// Does not trim, so a single space is a valid character.
ParseStatus Parse(std::string_view s, char16_t& out) {
    // Exactly one code point of the basic plane, well-formed UTF-8.
    if (s.empty()) return ParseStatus::Format;
    const auto b0 = static_cast<unsigned char>(s[0]);
    // The lead byte gives the length. Four-byte leads get 0 and are refused, since such a code
    // point needs two UTF-16 units; stray continuation bytes get 0 too.
    size_t n = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : 0;
    if (n == 0 || s.size() != n) return ParseStatus::Format;
    char32_t cp = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : (b0 & 0x0F);
    for (size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[k]);
        if ((b & 0xC0) != 0x80) return ParseStatus::Format;
        // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, such as C1 81 for 0x41, and encoded surrogates.
    if ((n == 2 && cp < 0x80) || (n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))))
        return ParseStatus::Format;
    out = static_cast<char16_t>(cp);
    return ParseStatus::Ok;
}

ParseStatus ParseByName(std::string_view name, std::string_view s, rttr::variant& out) {
    // The argument's type selects the Parse overload, so 0.0f reads a float and 0.0 a double; its
    // value serves only as the starting value.
    auto run = [&](auto zero) {
        auto v = zero;
        ParseStatus st = Parse(s, v);
        if (st == ParseStatus::Ok) out = v;
        return st;
    };
    // Strings are copied untrimmed and cannot fail.
    if (name == "String") {
        out = std::string(s);
        return ParseStatus::Ok;
    }
    if (name == "Int32") return run(int32_t{});
    if (name == "Single") return run(0.0f);
    if (name == "Double") return run(0.0);
    if (name == "Boolean") return run(false);
    if (name == "Int64") return run(int64_t{});
    if (name == "Int16") return run(int16_t{});
    if (name == "Byte") return run(uint8_t{});
    if (name == "SByte") return run(int8_t{});
    if (name == "UInt16") return run(uint16_t{});
    if (name == "UInt32") return run(uint32_t{});
    if (name == "UInt64") return run(uint64_t{});
    if (name == "Decimal") return run(Decimal{});
    if (name == "Char") return run(char16_t{});
    return ParseStatus::Format;
}

bool TryParseByName(std::string_view name, std::string_view s, rttr::variant& out) {
    return ParseByName(name, s, out) == ParseStatus::Ok;
}

std::string FormatBoolean(bool v) { return v ? "True" : "False"; }
std::string FormatDecimal(const Decimal& d) { return d.ToString(); }

}  // namespace engine::text
