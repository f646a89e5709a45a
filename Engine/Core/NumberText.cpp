#include "Engine/Core/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine::text {

std::string FormatGeneral(double value, int significantDigits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";
    if (significantDigits < 1) significantDigits = 1;
    if (significantDigits > 17) significantDigits = 17;
    // printf's %G follows the same rules: scientific when the exponent is below -5 or
    // at least the precision, trailing zeros dropped, an exponent of two digits or more.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*G", significantDigits, value);
    return buf;
}

namespace {

// The shortest digits that read back, laid out as the general format lays out
// its digits: scientific when the exponent is below -4 or at least the type's
// default precision (7 for Single, 15 for Double).
template <typename T>
std::string RoundTripText(T value, int precision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string s(buf, r.ptr);
    const size_t e = s.find('e');
    const int exponent = std::stoi(s.substr(e + 1));
    if (value != 0 && (exponent < -4 || exponent >= precision)) {
        std::string digits = s.substr(e + 2);
        while (digits.size() > 2 && digits[0] == '0') digits.erase(0, 1);
        return s.substr(0, e) + "E" + s[e + 1] + digits;
    }
    r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

}  // namespace

std::string FormatRoundTrip(float value) { return RoundTripText(value, 7); }

std::string FormatRoundTrip(double value) { return RoundTripText(value, 15); }

std::string FormatSingle(float value) { return FormatGeneral(value, 7); }

std::string FormatDouble(double value) { return FormatGeneral(value, 15); }

}  // namespace engine::text
