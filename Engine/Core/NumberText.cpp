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

template <typename T>
std::string RoundTripText(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, r.ptr);
    if (size_t e = s.find('e'); e != std::string::npos) s[e] = 'E';
    return s;
}

}  // namespace

std::string FormatRoundTrip(float value) { return RoundTripText(value); }

std::string FormatRoundTrip(double value) { return RoundTripText(value); }

std::string FormatSingle(float value) { return FormatGeneral(value, 7); }

std::string FormatDouble(double value) { return FormatGeneral(value, 15); }

}  // namespace engine::text
