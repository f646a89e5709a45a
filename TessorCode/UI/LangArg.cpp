/*
 * Turns one argument, a piece of text, an integer or a real number, into display text under a
 * format string. ToString sorts the format first: an empty one gives text(), a letter with
 * optional digits selects a standard form, and other formats go to Custom as a digit pattern.
 * Fixed does the rounding for the F, N and P forms and for patterns, and Grouped adds commas
 * afterwards. An unknown letter, or D or X on a real number, throws FormatException, so callers
 * must be ready for it.
 */
#include "TessorCode/UI/LangArg.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "Engine/Core/NumberText.h"

namespace Tessor {

namespace {

// Precision digits of a standard format ("D3" → 3); -1 when absent. Up to
// 999,999,999 as the class library allows; anything else is malformed.
int Precision(std::string_view digits) {
    // Absent differs from zero: "F" falls back to 2 decimals, while "F0" shows none.
    if (digits.empty()) return -1;
    // Nine digits at most also keep the sum below from overflowing an int.
    if (digits.size() > 9) throw FormatException();
    int p = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') throw FormatException();
        p = p * 10 + (c - '0');
    }
    return p;
}

// Fixed-point text rounded half away from zero on the exact value, as the
// class library rounds (2.5 with no decimals gives "3", not printf's "2").
std::string Fixed(double v, int decimals) {
    if (decimals > 340) decimals = 340;  // beyond this a double has only zeros to show
    constexpr int kGuard = 40;           // digits past the cut that decide the rounding
    int n = std::snprintf(nullptr, 0, "%.*f", decimals + kGuard, std::fabs(v));
    std::string s(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), "%.*f", decimals + kGuard, std::fabs(v));
    s.pop_back();
    const size_t dot = s.find('.');
    // Index of the first dropped digit. For 2.5 without decimals it is the 5 after the point, so
    // the result rounds up to 3.
    const size_t cut = dot + 1 + static_cast<size_t>(decimals);
    const bool up = s[cut] >= '5';
    s.resize(decimals == 0 ? dot : cut);
    // Carries the one leftwards through nines and over the point: 9.99 at one decimal is cut to
    // 9.9, turns to 0.0 and gains a leading 1, giving 10.0.
    if (up) {
        size_t i = s.size();
        for (;;) {
            if (i == 0) {
                s.insert(s.begin(), '1');
                break;
            }
            --i;
            if (s[i] == '.') continue;
            if (s[i] == '9') {
                s[i] = '0';
                continue;
            }
            ++s[i];
            break;
        }
    }
    return (std::signbit(v) ? "-" : "") + s;
}

// Inserts "," between groups of three digits of the integer part.
std::string Grouped(const std::string& fixed) {
    size_t start = fixed[0] == '-' ? 1 : 0;
    size_t end = fixed.find('.');
    if (end == std::string::npos) end = fixed.size();
    std::string out = fixed.substr(0, start);
    for (size_t i = start; i < end; ++i) {
        out.push_back(fixed[i]);
        // A comma follows a digit when a multiple of three digits remains: in 1234567 that is
        // after the 1 (6 left) and the 4 (3 left).
        size_t left = end - i - 1;
        if (left > 0 && left % 3 == 0) out.push_back(',');
    }
    return out + fixed.substr(end);
}

// Writes the caller's letter as the exponent mark, so E and e keep their case: 1234.5 with 2
// decimals gives 1.23E+003.
std::string Exponential(double v, int decimals, char e) {
    if (decimals > 340) decimals = 340;
    int n = std::snprintf(nullptr, 0, "%.*e", decimals, v);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), "%.*e", decimals, v);
    s.pop_back();
    // printf gives at least two exponent digits, the library three.
    size_t at = s.find('e');
    std::string mantissa = s.substr(0, at);
    char sign = s[at + 1];
    std::string digits = s.substr(at + 2);
    while (digits.size() < 3) digits.insert(digits.begin(), '0');
    return mantissa + e + sign + digits;
}

std::string NonFinite(double v) {
    if (std::isnan(v)) return "NaN";
    return v > 0 ? "Infinity" : "-Infinity";
}

// A custom pattern of '0' (digit or zero), '#' (digit if any), '.' and ','
// (grouping) with literal text around it: "0.00", "#,##0", "000", "x0.0%".
std::string Custom(double v, const std::string& format) {
    size_t first = format.find_first_of("0#.,");
    size_t last = format.find_last_of("0#.,");
    if (first == std::string::npos) return format;  // only literals
    std::string prefix = format.substr(0, first), suffix = format.substr(last + 1);
    std::string pattern = format.substr(first, last - first + 1);
    if (pattern.find_first_not_of("0#.,") != std::string::npos) throw FormatException();
    // A percent sign on either side scales the value before rounding: 0.256 under "0.0%" gives
    // 25.6%.
    if (suffix.find('%') != std::string::npos || prefix.find('%') != std::string::npos) v *= 100.0;
    size_t dot = pattern.find('.');
    std::string intPart = pattern.substr(0, dot);
    std::string fracPart = dot == std::string::npos ? "" : pattern.substr(dot + 1);
    if (fracPart.find('.') != std::string::npos) throw FormatException();
    int minInt = 0;
    for (char c : intPart) minInt += c == '0' ? 1 : 0;
    int minFrac = 0, maxFrac = 0;
    for (char c : fracPart) {
        if (c == ',') continue;
        ++maxFrac;
        // The last '0' sets the minimum, so a '#' before it counts as required: ".0#0#" shows 3 to
        // 4 decimals.
        if (c == '0') minFrac = maxFrac;
    }
    bool group = intPart.find(',') != std::string::npos && intPart.find_first_of("0#") < intPart.rfind(',') &&
                 intPart.rfind(',') < intPart.size() - 1;
    std::string s = Fixed(std::fabs(v), maxFrac);
    // Judged on the rounded digits, so -0.001 under "0.00" gives 0.00 without a minus.
    bool negative = std::signbit(v) && s.find_first_not_of("0.") != std::string::npos;
    // Trim optional fraction digits, then pad the integer part.
    if (size_t p = s.find('.'); p != std::string::npos) {
        size_t keep = p + 1 + static_cast<size_t>(minFrac);
        while (s.size() > keep && s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    size_t intLen = s.find('.');
    if (intLen == std::string::npos) intLen = s.size();
    // Without a '0' before the point a lone zero is dropped: 0.5 under "#.##" gives ".5", and 0
    // under "#" gives no digits.
    if (intLen == 1 && s[0] == '0' && minInt == 0) {
        s.erase(0, 1);
        intLen = 0;
    }
    if (static_cast<int>(intLen) < minInt) s.insert(0, static_cast<size_t>(minInt) - intLen, '0');
    // Grouping comes after padding so that added zeros are grouped too: 12 under "0,000" gives
    // 0,012. Grouped reads the first character, hence the test for empty text.
    if (group && !s.empty()) s = Grouped(s);
    return prefix + (negative ? "-" : "") + s + suffix;
}

}  // namespace

std::string LangArg::text() const {
    switch (kind_) {
        case Kind::Text:
            return text_;
        case Kind::Integer:
            return std::to_string(integer_);
        case Kind::Real:
            return single_ ? engine::text::FormatSingle(static_cast<float>(real_))
                           : engine::text::FormatDouble(real_);
    }
    return text_;
}

std::string LangArg::ToString(const std::string& format) const {
    if (format.empty() || kind_ == Kind::Text) return text();
    const char letter = format[0];
    // "D3" counts as standard; "000" and "x0.0%" do not, because of the leading digit and the
    // point.
    const bool standard = ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) &&
                          format.find_first_not_of("0123456789", 1) == std::string::npos;
    const double value = kind_ == Kind::Integer ? static_cast<double>(integer_) : real_;
    if (!standard) {
        if (kind_ == Kind::Real && !std::isfinite(value)) return NonFinite(value);
        return Custom(value, format);
    }
    const int precision = Precision(std::string_view(format).substr(1));
    const char upper = static_cast<char>(letter & ~0x20);
    // D and X are left out here so that a non-finite real still reaches their FormatException.
    if (kind_ == Kind::Real && !std::isfinite(value) && upper != 'D' && upper != 'X') return NonFinite(value);
    switch (upper) {
        case 'D': {
            if (kind_ != Kind::Integer) throw FormatException();
            std::string digits = std::to_string(integer_ < 0 ? -(integer_ + 1) : integer_);
            if (integer_ < 0) {  // |v| without overflow for the smallest value
                int i = static_cast<int>(digits.size()) - 1;
                // The digits so far are those of |v| - 1, and this adds the one back in decimal:
                // -100 gives 99, both nines turn to 0 and a 1 goes in front.
                while (i >= 0 && digits[static_cast<size_t>(i)] == '9')
                    digits[static_cast<size_t>(i--)] = '0';
                if (i < 0)
                    digits.insert(digits.begin(), '1');
                else
                    ++digits[static_cast<size_t>(i)];
            }
            if (precision > static_cast<int>(digits.size()))
                digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
            return (integer_ < 0 ? "-" : "") + digits;
        }
        case 'X': {
            if (kind_ != Kind::Integer) throw FormatException();
            uint64_t u = static_cast<uint64_t>(integer_);
            // Drops the sign extension of a 32-bit value, so -1 gives 8 hex digits instead of 16.
            if (bits_ == 32) u &= 0xFFFFFFFFu;
            const char* hex = letter == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
            std::string digits;
            // Runs at least once, so zero yields "0".
            do {
                digits.insert(digits.begin(), hex[u & 0xF]);
                u >>= 4;
            } while (u);
            if (precision > static_cast<int>(digits.size()))
                digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
            return digits;
        }
        case 'F':
            return Fixed(value, precision < 0 ? 2 : precision);
        case 'N':
            return Grouped(Fixed(value, precision < 0 ? 2 : precision));
        case 'P':
            return Grouped(Fixed(value * 100.0, precision < 0 ? 2 : precision)) + " %";
        case 'E':
            return Exponential(value, precision < 0 ? 6 : precision, letter);
        case 'G':
            if (precision <= 0) return text();
            // A 64-bit integer has at most 19 digits, so nothing needs rounding, and staying out
            // of double keeps the low digits exact.
            if (kind_ == Kind::Integer && precision >= 19) return std::to_string(integer_);
            return engine::text::FormatGeneral(value, precision > 17 ? 17 : precision);
        default:
            throw FormatException();
    }
}

}  // namespace Tessor
