#pragma once
// Number texts as the game's scripts expect them: the general format of the
// class library ("G" with 7 significant digits for Single, 15 for Double).
#include <string>

namespace engine::text {

// 0.3f * 100 gives "30"; 1e7f gives "1E+07"; NaN gives "NaN"; infinities give
// "Infinity" / "-Infinity"; negative zero gives "0".
std::string FormatSingle(float value);
std::string FormatDouble(double value);
// The shortest text that reads back to the same value ("1.0000001" for
// 1.0000001f, "0.30000000000000004" for 0.1 + 0.2, "3.4028235E+38" for float
// max), laid out as the general format lays out its digits (scientific from
// an exponent of 7 for Single, 15 for Double, and below -4; the exponent as
// "E+38"). NaN and the infinities as above.
std::string FormatRoundTrip(float value);
std::string FormatRoundTrip(double value);
// General format with the given number of significant digits (1 to 17).
std::string FormatGeneral(double value, int significantDigits);

}  // namespace engine::text
