#include "TessorCode/UI/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "Engine/Core/NumberText.h"
#include "TessorCode/GM/GMErrors.h"

namespace Tessor::numfmt {
namespace {

// Decimals shown at most: beyond these a double has only zeros to show.
constexpr int kMaxDecimals = 340;
constexpr const char* kCurrencySymbol = "\xC2\xA4";  // "¤", the invariant culture's

bool IsZero(const DecimalDigits& d) { return d.digits.empty(); }

void TrimDigits(DecimalDigits& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
    d.digits.erase(0, lead);
    d.exponent -= static_cast<int>(lead);
    if (d.digits.empty()) d.exponent = 0;
}

// Keeps the first `count` significant digits, rounding half away from zero.
void RoundToDigits(DecimalDigits& d, int count) {
    if (count < 0) count = 0;
    if (static_cast<size_t>(count) >= d.digits.size()) return;
    const bool up = d.digits[static_cast<size_t>(count)] >= '5';
    d.digits.resize(static_cast<size_t>(count));
    if (up) {
        int i = count - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') d.digits[static_cast<size_t>(i--)] = '0';
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[static_cast<size_t>(i)];
        }
    }
    TrimDigits(d);
}

// Rounds to `decimals` digits after the point.
void RoundToDecimals(DecimalDigits& d, int decimals) {
    if (IsZero(d)) return;
    const int keep = d.exponent + decimals;
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    RoundToDigits(d, keep);
}

// The digit at `pos` counted from the point: 0 the first before it, -1 the first after.
char DigitAt(const DecimalDigits& d, int pos) {
    const int index = d.exponent - 1 - pos;
    if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
    return d.digits[static_cast<size_t>(index)];
}

std::string IntegerDigits(const DecimalDigits& d) {
    std::string s;
    for (int pos = d.exponent - 1; pos >= 0; --pos) s.push_back(DigitAt(d, pos));
    return s.empty() ? "0" : s;
}

std::string Group(const std::string& digits) {
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        out.push_back(digits[i]);
        const size_t left = digits.size() - i - 1;
        if (left > 0 && left % 3 == 0) out.push_back(',');
    }
    return out;
}

// Fixed-point text: the integer part (grouped when asked) and `decimals` digits.
std::string FixedText(DecimalDigits d, int decimals, bool grouped) {
    if (decimals > kMaxDecimals) decimals = kMaxDecimals;
    RoundToDecimals(d, decimals);
    std::string s = IntegerDigits(d);
    if (grouped) s = Group(s);
    if (decimals > 0) {
        s.push_back('.');
        for (int i = 1; i <= decimals; ++i) s.push_back(DigitAt(d, -i));
    }
    return s;
}

std::string ExponentText(int e, char letter, bool alwaysSign, int minDigits) {
    std::string digits = std::to_string(e < 0 ? -e : e);
    while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
    std::string s(1, letter);
    if (e < 0)
        s.push_back('-');
    else if (alwaysSign)
        s.push_back('+');
    return s + digits;
}

// d.ddd with `decimals` digits after the point, and the exponent.
std::string ScientificText(DecimalDigits d, int decimals, char letter, int minExpDigits) {
    if (decimals > kMaxDecimals) decimals = kMaxDecimals;
    RoundToDigits(d, decimals + 1);
    std::string s(1, d.digits.empty() ? '0' : d.digits[0]);
    if (decimals > 0) {
        s.push_back('.');
        for (int i = 1; i <= decimals; ++i)
            s.push_back(static_cast<size_t>(i) < d.digits.size() ? d.digits[static_cast<size_t>(i)] : '0');
    }
    return s + ExponentText(IsZero(d) ? 0 : d.exponent - 1, letter, true, minExpDigits);
}

// The general format with `precision` significant digits: scientific when the
// exponent is below -4 or at least the precision; no trailing zeros.
std::string GeneralText(DecimalDigits d, int precision, char letter) {
    RoundToDigits(d, precision);
    if (IsZero(d)) return "0";
    const int e = d.exponent - 1;
    if (e < -4 || e >= precision) {
        std::string s(1, d.digits[0]);
        if (d.digits.size() > 1) s += "." + d.digits.substr(1);
        return s + ExponentText(e, letter, true, 2);
    }
    std::string s = IntegerDigits(d);
    std::string frac;
    for (int pos = -1; pos >= d.exponent - static_cast<int>(d.digits.size()); --pos)
        frac.push_back(DigitAt(d, pos));
    return frac.empty() ? s : s + "." + frac;
}

// Up to 999,999,999 as the class library allows; more digits are malformed.
int PrecisionOf(std::string_view digits) {
    if (digits.empty()) return -1;
    if (digits.size() > 9) throw FormatException();
    int p = 0;
    for (char c : digits) p = p * 10 + (c - '0');
    return p;
}

}  // namespace

DecimalDigits DigitsOf(uint64_t v, bool negative) {
    DecimalDigits d;
    d.negative = negative;
    d.digits = std::to_string(v);
    d.exponent = static_cast<int>(d.digits.size());
    TrimDigits(d);
    return d;
}

DecimalDigits DigitsOf(int64_t v) {
    // The magnitude without overflow for the smallest value.
    const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    return DigitsOf(magnitude, v < 0);
}

DecimalDigits DigitsOf(double v) {
    DecimalDigits d;
    d.negative = std::signbit(v);
    if (v == 0) return d;
    // Every double is an exact decimal of at most 767 significant digits.
    char buf[800];
    std::snprintf(buf, sizeof buf, "%.767e", std::fabs(v));
    const std::string s(buf);
    const size_t e = s.find('e');
    d.digits = s.substr(0, 1) + s.substr(2, e - 2);
    d.exponent = std::stoi(s.substr(e + 1)) + 1;
    TrimDigits(d);
    return d;
}

bool IsStandardFormat(std::string_view format) {
    if (format.empty()) return false;
    const char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    for (char ch : format.substr(1))
        if (ch < '0' || ch > '9') return false;
    return true;
}

std::string FormatStandard(const DecimalDigits& d, const NumberInfo& info, std::string_view format) {
    const char letter = format[0];
    const int precision = PrecisionOf(format.substr(1));
    const std::string sign = d.negative ? "-" : "";
    switch (static_cast<char>(letter & ~0x20)) {
        case 'D': {
            if (!info.integer) throw FormatException();
            std::string digits = IntegerDigits(d);
            if (precision > static_cast<int>(digits.size()))
                digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
            return sign + digits;
        }
        case 'X': {
            if (!info.integer) throw FormatException();
            uint64_t u = info.raw;
            if (info.bits < 64) u &= (uint64_t{1} << info.bits) - 1;
            const char* hex = letter == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
            std::string digits;
            do {
                digits.insert(digits.begin(), hex[u & 0xF]);
                u >>= 4;
            } while (u);
            if (precision > static_cast<int>(digits.size()))
                digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
            return digits;
        }
        case 'F':
            return sign + FixedText(d, precision < 0 ? 2 : precision, false);
        case 'N':
            return sign + FixedText(d, precision < 0 ? 2 : precision, true);
        case 'P': {
            DecimalDigits hundred = d;
            if (!IsZero(hundred)) hundred.exponent += 2;
            return sign + FixedText(hundred, precision < 0 ? 2 : precision, true) + " %";
        }
        case 'C': {
            const std::string n = kCurrencySymbol + FixedText(d, precision < 0 ? 2 : precision, true);
            return d.negative ? "(" + n + ")" : n;
        }
        case 'E':
            return sign + ScientificText(d, precision < 0 ? 6 : precision, letter == 'e' ? 'e' : 'E', 3);
        case 'G': {
            if (precision > 0) return sign + GeneralText(d, precision, letter == 'g' ? 'e' : 'E');
            if (info.integer) return sign + IntegerDigits(d);
            // No precision: the default text of the value (7 digits for a Single, 15 for a Double).
            return info.single ? engine::text::FormatSingle(static_cast<float>(info.real))
                               : engine::text::FormatDouble(info.real);
        }
        case 'R':
            if (info.integer) return sign + IntegerDigits(d);
            return info.single ? engine::text::FormatRoundTrip(static_cast<float>(info.real))
                               : engine::text::FormatRoundTrip(info.real);
        default:
            throw FormatException();
    }
}

namespace {

// One section of a custom format, read once.
struct CustomSection {
    std::string_view text;
    int intPlaceholders = 0;  // '0' and '#' before the point
    int minInt = 0;           // from the first '0' before the point to the point
    int maxFrac = 0;
    int minFrac = 0;  // up to the last '0' after the point
    bool grouped = false;
    int scale = 0;  // powers of ten: +2 per '%', +3 per '‰', -3 per scaling ','
    bool scientific = false;
    bool anyPlaceholder = false;
};

// The length of the 'E' sequence starting at `i` ("E+00"), or 0 when it is a literal.
size_t ExponentLength(std::string_view s, size_t i) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j >= s.size() || s[j] != '0') return 0;
    while (j < s.size() && s[j] == '0') ++j;
    return j - i;
}

// Calls `literal(text)` for quoted and escaped text, `other(i)` for each other character.
template <typename Literal, typename Other>
void WalkSection(std::string_view s, Literal&& literal, Other&& other) {
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\\') {
            if (i + 1 < s.size()) literal(s.substr(++i, 1));
            continue;
        }
        if (c == '\'' || c == '"') {
            const size_t close = s.find(c, i + 1);
            if (close == std::string_view::npos) throw FormatException();
            literal(s.substr(i + 1, close - i - 1));
            i = close;
            continue;
        }
        i = other(i);
    }
}

CustomSection Analyse(std::string_view s) {
    CustomSection sec;
    sec.text = s;
    bool point = false;
    int digitCount = 0;  // placeholders before the point so far
    int commaAt = -1;    // digitCount at the last run of commas
    int commaRun = 0;    // commas in that run
    int firstZero = -1;  // index of the first '0' before the point
    int fracSeen = 0;
    WalkSection(
        s, [](std::string_view) {},
        [&](size_t i) {
            const char c = s[i];
            if (sec.scientific) return i;
            if (c == '0' || c == '#') {
                sec.anyPlaceholder = true;
                if (point) {
                    ++fracSeen;
                    if (c == '0') sec.minFrac = fracSeen;
                } else {
                    if (c == '0' && firstZero < 0) firstZero = digitCount;
                    ++digitCount;
                }
            } else if (c == '.') {
                if (!point) {
                    point = true;
                    if (commaAt == digitCount && commaRun > 0) {
                        sec.scale -= 3 * commaRun;
                        commaAt = -1;
                    }
                }
            } else if (c == ',') {
                if (!point && digitCount > 0) {
                    if (commaAt == digitCount) {
                        ++commaRun;
                    } else {
                        if (commaAt >= 0) sec.grouped = true;
                        commaAt = digitCount;
                        commaRun = 1;
                    }
                }
            } else if (c == '%') {
                sec.scale += 2;
            } else if (s.substr(i, 3) == "\xE2\x80\xB0") {  // per mille
                sec.scale += 3;
                return i + 2;
            } else if ((c == 'E' || c == 'e') && ExponentLength(s, i) > 0) {
                sec.scientific = true;
            }
            return i;
        });
    // A run of commas right before the point scales; one between placeholders groups.
    if (commaAt >= 0) {
        if (commaAt == digitCount && !point)
            sec.scale -= 3 * commaRun;
        else if (commaAt < digitCount)
            sec.grouped = true;
    }
    sec.intPlaceholders = digitCount;
    sec.minInt = firstZero < 0 ? 0 : digitCount - firstZero;
    sec.maxFrac = fracSeen;
    return sec;
}

// The text of one section for the magnitude `d` (the sign is the caller's).
std::string FormatSection(const CustomSection& sec, DecimalDigits d, bool& roundedToZero) {
    if (!IsZero(d)) d.exponent += sec.scale;
    int exponent = 0;
    if (sec.scientific) {
        const int sig = sec.intPlaceholders + sec.maxFrac;
        RoundToDigits(d, sig > 0 ? sig : 1);
        if (!IsZero(d)) {
            exponent = d.exponent - sec.intPlaceholders;
            d.exponent = sec.intPlaceholders;
        }
    } else {
        RoundToDecimals(d, sec.maxFrac);
    }
    roundedToZero = IsZero(d);
    // The integer digits, at least minInt of them ("#" shows no lone zero).
    std::string intDigits;
    for (int pos = d.exponent - 1; pos >= 0; --pos) intDigits.push_back(DigitAt(d, pos));
    if (static_cast<int>(intDigits.size()) < sec.minInt)
        intDigits.insert(0, static_cast<size_t>(sec.minInt) - intDigits.size(), '0');
    std::string frac;
    for (int i = 1; i <= sec.maxFrac; ++i) frac.push_back(DigitAt(d, -i));
    while (static_cast<int>(frac.size()) > sec.minFrac && frac.back() == '0') frac.pop_back();

    std::string out;
    const auto total = static_cast<int>(intDigits.size());
    int placeholder = 0;  // integer placeholders met so far
    int fracIndex = 0;
    bool point = false, exponentDone = false;
    auto emitDigit = [&](int pos) {  // pos: 0 the units digit
        out.push_back(intDigits[static_cast<size_t>(total - 1 - pos)]);
        if (sec.grouped && pos > 0 && pos % 3 == 0) out.push_back(',');
    };
    WalkSection(
        sec.text, [&](std::string_view lit) { out.append(lit); },
        [&](size_t i) {
            const char c = sec.text[i];
            if ((c == '0' || c == '#') && !exponentDone) {
                if (point) {
                    if (fracIndex < static_cast<int>(frac.size()))
                        out.push_back(frac[static_cast<size_t>(fracIndex)]);
                    ++fracIndex;
                    return i;
                }
                const int pos = sec.intPlaceholders - 1 - placeholder++;
                if (placeholder == 1)  // the first placeholder shows every digit above it too
                    for (int p = total - 1; p > pos; --p) emitDigit(p);
                if (pos < total) emitDigit(pos);
                return i;
            }
            if (c == '.' && !point && !exponentDone) {
                point = true;
                if (placeholder == 0 && intDigits != "0")  // no integer placeholders: the digits still show
                    for (int p = total - 1; p >= 0; --p) emitDigit(p);
                if (!frac.empty()) out.push_back('.');
                return i;
            }
            if (c == ',' && !exponentDone) return i;
            if ((c == 'E' || c == 'e') && !exponentDone && sec.scientific) {
                const size_t len = ExponentLength(sec.text, i);
                if (len > 0) {
                    const bool always = sec.text[i + 1] == '+';
                    const size_t zeros =
                        len - 1 - ((sec.text[i + 1] == '+' || sec.text[i + 1] == '-') ? 1 : 0);
                    out += ExponentText(exponent, c, always, static_cast<int>(zeros));
                    exponentDone = true;
                    return i + len - 1;
                }
            }
            out.push_back(c);
            return i;
        });
    return out;
}

// The sections of a custom format split at ';' outside quotes and escapes.
std::vector<std::string_view> Sections(std::string_view format) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '\\') {
            ++i;
        } else if (c == '\'' || c == '"') {
            const size_t close = format.find(c, i + 1);
            if (close == std::string_view::npos) throw FormatException();
            i = close;
        } else if (c == ';') {
            out.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(format.substr(start));
    return out;
}

}  // namespace

std::string FormatCustom(DecimalDigits d, std::string_view format) {
    const auto sections = Sections(format);
    const bool negative = d.negative && !IsZero(d);
    d.negative = false;
    // Two or more sections: the second is for negative values (it brings its own
    // signs), the third for zero, also a value that rounds to zero.
    size_t use = 0;
    if (sections.size() >= 2 && negative && !sections[1].empty()) use = 1;
    if (sections.size() >= 3 && IsZero(d)) use = 2;
    bool zero = false;
    std::string text = FormatSection(Analyse(sections[use]), d, zero);
    if (zero && use != 2 && sections.size() >= 3)
        return FormatSection(Analyse(sections[2]), DecimalDigits{}, zero);
    if (negative && use == 0 && !zero) text.insert(0, "-");
    return text;
}

}  // namespace Tessor::numfmt
