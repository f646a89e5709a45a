/*
 * Writes floating-point numbers as short text and reads them back. ShortestDigits reduces fmt's
 * output to bare digits and an exponent, Fixed and Scientific lay these out, and Layout keeps the
 * shorter result while LayoutScientific always uses the exponent form. The sign, NaN and infinity
 * are dealt with before the digits, so the helpers see only finite values without a sign.
 * ReadNumber parses with fast_float and turns overflow and underflow into errors.
 */
#include "Engine/Core/ShortestNumber.h"

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

// fmt's shortest text ("{}") split into its significant digits and the
// decimal exponent of the first one: 1234.5 -> "12345", 3; 1.5e-07 -> "15", -7.
void ShortestDigits(const std::string& text, std::string& digits, int& exponent) {
    std::string_view s = text;
    std::string_view mantissa = s;
    int e = 0;
    if (size_t at = s.find('e'); at != std::string_view::npos) {
        mantissa = s.substr(0, at);
        e = std::atoi(std::string(s.substr(at + 1)).c_str());
    }
    std::string all;
    int pointAt = -1;
    for (char c : mantissa) {
        if (c == '.') {
            pointAt = static_cast<int>(all.size());
        } else {
            all += c;
        }
    }
    if (pointAt < 0) pointAt = static_cast<int>(all.size());
    size_t first = all.find_first_not_of('0');
    // Zero has no significant digit, so it gets the fixed form "0" with exponent 0.
    if (first == std::string::npos) {
        digits = "0";
        exponent = 0;
        return;
    }
    size_t last = all.find_last_not_of('0');
    digits = all.substr(first, last - first + 1);
    // For "0.00123" the digits are "000123", the point is at 1 and the first nonzero digit at 3,
    // giving 0 + 1 - 3 - 1 = -3.
    exponent = e + pointAt - static_cast<int>(first) - 1;
}

// Three cases: "15" with -7 gives "0.00000015", "12" with 3 is padded to "1200", and "12345" with
// 3 gets its point inside, "1234.5".
std::string Fixed(const std::string& digits, int exponent) {
    const int n = static_cast<int>(digits.size());
    if (exponent < 0) return "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    if (exponent + 1 >= n) return digits + std::string(static_cast<size_t>(exponent + 1 - n), '0');
    return digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
           digits.substr(static_cast<size_t>(exponent + 1));
}

std::string Scientific(const std::string& digits, int exponent) {
    std::string out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "e-" : "e+";
    const int a = exponent < 0 ? -exponent : exponent;
    // The exponent has at least two digits: "e-07", but "e+100".
    if (a < 10) out += '0';
    out += std::to_string(a);
    return out;
}

template <typename F>
std::string Layout(F v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    // signbit also catches negative zero, which a test for v < 0 would miss; it is written "-0".
    const bool negative = std::signbit(v);
    std::string digits;
    int exponent = 0;
    ShortestDigits(fmt::format("{}", negative ? -v : v), digits, exponent);
    // A whole number longer than its shortest digits is written in fixed
    // notation with its exact digits, as std::to_chars writes it (2111731072.f,
    // not 2111731100): same length, the exact value.
    const bool wholeBeyondDigits = exponent + 1 > static_cast<int>(digits.size());
    std::string fixed =
        wholeBeyondDigits ? fmt::format("{:.0f}", negative ? -v : v) : Fixed(digits, exponent);
    std::string sci = Scientific(digits, exponent);
    // Strictly shorter, so a tie stays fixed: 10000 and "1e+04" both take five characters and give
    // "10000", while 100000 becomes "1e+05".
    std::string out = sci.size() < fixed.size() ? sci : fixed;
    return negative ? "-" + out : out;
}

template <typename F>
std::string LayoutScientific(F v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    const bool negative = std::signbit(v);
    std::string digits;
    int exponent = 0;
    ShortestDigits(fmt::format("{}", negative ? -v : v), digits, exponent);
    const std::string sci = Scientific(digits, exponent);
    return negative ? "-" + sci : sci;
}

}  // namespace

std::string ShortestText(double v) { return Layout(v); }
std::string ShortestText(float v) { return Layout(v); }
std::string ShortestScientific(double v) { return LayoutScientific(v); }
std::string ShortestScientific(float v) { return LayoutScientific(v); }

ReadNumberResult ReadNumber(const char* first, const char* last, double& out) {
    double v = 0;
    const fast_float::from_chars_result r = fast_float::from_chars(first, last, v);
    if (r.ec != std::errc()) return {r.ptr, r.ec};
    // fast_float rounds what is out of range to infinity or zero; std::from_chars
    // reports it instead.
    if (std::isinf(v)) {
        bool spelledInfinite = false;
        // An infinity that was spelled out contains an 'i'; an overflowing number such as "1e999"
        // does not.
        for (const char* p = first; p != r.ptr; ++p)
            if (*p == 'i' || *p == 'I') spelledInfinite = true;
        if (!spelledInfinite) return {r.ptr, std::errc::result_out_of_range};
    } else if (v == 0) {
        // A nonzero digit before the exponent means the value was too small, as in "1e-999";
        // "0.0e5" is a true zero. The scan stops at the 'e' because exponent digits say nothing
        // about that.
        for (const char* p = first; p != r.ptr && *p != 'e' && *p != 'E'; ++p)
            if (*p >= '1' && *p <= '9') return {r.ptr, std::errc::result_out_of_range};
    }
    out = v;
    return {r.ptr, std::errc()};
}

}  // namespace engine
