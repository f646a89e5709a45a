#pragma once
// Number texts as the game's scripts expect them: the general format of the
// class library ("G" with 7 significant digits for Single, 15 for Double).
#include <string>

namespace engine::text {

// 0.3f * 100 gives "30"; 1e7f gives "1E+07"; NaN gives "NaN"; infinities give
// "Infinity" / "-Infinity"; negative zero gives "0".
std::string FormatSingle(float value);
std::string FormatDouble(double value);
// General format with the given number of significant digits (1 to 17).
std::string FormatGeneral(double value, int significantDigits);

}  // namespace engine::text
