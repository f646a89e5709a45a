#pragma once
// Number texts for the format items of composite formatting: the standard
// formats (C D E F G N P R X, with an optional precision) and custom formats
// ("#,##0.00", "0.00E+00", "+0;-0;0", "0' pts'", ...), as the class library
// writes them under the invariant culture. Numbers are laid out from their
// exact decimal digits, and every rounding is half away from zero on the exact
// value, in every format. A malformed format throws FormatException.
#include <cstdint>
#include <string>
#include <string_view>

namespace Tessor::numfmt {

// A number as exact decimal digits: value = 0.digits x 10^exponent. No leading
// zeros in `digits`; no digits at all is zero.
struct DecimalDigits {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

DecimalDigits DigitsOf(int64_t v);
DecimalDigits DigitsOf(uint64_t v, bool negative = false);
DecimalDigits DigitsOf(double v);  // finite values only

// What the value was, for the formats that depend on it.
struct NumberInfo {
    bool integer = false;  // an integer type (D and X apply)
    bool single = false;   // a Single (R and the default G use its digits)
    int bits = 64;         // integers: the width X writes negative values in
    uint64_t raw = 0;      // integers: the value's bits, for X
    double real = 0;       // reals: the value
};

// `format` is a standard format when it is one letter and at most nine digits.
bool IsStandardFormat(std::string_view format);
std::string FormatStandard(const DecimalDigits& d, const NumberInfo& info, std::string_view format);
std::string FormatCustom(DecimalDigits d, std::string_view format);

}  // namespace Tessor::numfmt
