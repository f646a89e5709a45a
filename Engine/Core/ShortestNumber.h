#pragma once
// Floating-point numbers as the shortest text that reads back as the same
// value, laid out as std::to_chars lays it out without a format: fixed or
// exponent notation, whichever is shorter (fixed on a tie), "inf", "-inf",
// "nan". The digits come from the fmt library; the layout is ours, so every
// standard library (and the browser build's) gives the same text.
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

std::string ShortestText(double v);
std::string ShortestText(float v);
// The same shortest digits always in exponent notation ("1.5e-07", "3e+00",
// "0e+00"), as std::to_chars writes them in its scientific format.
std::string ShortestScientific(double v);
std::string ShortestScientific(float v);

// Reads a decimal number in the form std::from_chars reads by default
// (digits, an optional point and an optional exponent; no leading '+'),
// through the fast_float library. Out of range: ec is result_out_of_range and
// `out` is left as it was, as std::from_chars does.
struct ReadNumberResult {
    const char* ptr;
    std::errc ec;
};
ReadNumberResult ReadNumber(const char* first, const char* last, double& out);

}  // namespace engine
