#include "Engine/Core/NumberText.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "Engine/Core/ShortestNumber.h"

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
// default precision (7 for Single, 15 for Double). The digits come from
// ShortestScientific (one library for every platform), read back into digits
// and the place of the decimal point.
template <typename T>
std::string RoundTripText(T value, int precision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    const std::string shortest = ShortestScientific(value);
    std::string_view rest = shortest;
    std::string sign;
    if (!rest.empty() && rest[0] == '-') {
        sign = "-";
        rest.remove_prefix(1);
    }
    int exponent10 = 0;
    if (const size_t e = rest.find('e'); e != std::string_view::npos) {
        exponent10 = std::stoi(std::string(rest.substr(e + 1)));
        rest = rest.substr(0, e);
    }
    std::string digits;
    int point = static_cast<int>(rest.size());  // digits before the decimal point
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '.')
            point = static_cast<int>(i);
        else
            digits.push_back(rest[i]);
    }
    point += exponent10;
    size_t lead = 0;
    while (lead < digits.size() && digits[lead] == '0') ++lead;
    if (lead == digits.size()) return sign + "0";
    digits.erase(0, lead);
    point -= static_cast<int>(lead);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int exponent = point - 1;  // of the first digit
    if (exponent < -4 || exponent >= precision) {
        std::string out = sign + digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
        if (e.size() < 2) e.insert(0, "0");
        return out + (exponent < 0 ? "E-" : "E+") + e;
    }
    if (point <= 0) return sign + "0." + std::string(static_cast<size_t>(-point), '0') + digits;
    if (static_cast<size_t>(point) >= digits.size())
        return sign + digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
    return sign + digits.substr(0, static_cast<size_t>(point)) + "." +
           digits.substr(static_cast<size_t>(point));
}

}  // namespace

std::string FormatRoundTrip(float value) { return RoundTripText(value, 7); }

std::string FormatRoundTrip(double value) { return RoundTripText(value, 15); }

std::string FormatSingle(float value) { return FormatGeneral(value, 7); }

std::string FormatDouble(double value) { return FormatGeneral(value, 15); }

}  // namespace engine::text
