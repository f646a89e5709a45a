#pragma once
// Text to number the way the class library's TryParse does it, under the
// invariant number format: blanks around the text are allowed, "12abc" and
// "1.0" do not parse into an integer, a value out of range is an overflow, not
// a wrap. Shared by the command runner, the table loader and the UI tools.
//
//   integers (Byte SByte Int16 UInt16 Int32 UInt32 Int64 UInt64):
//       [blanks][+|-]digits[blanks]
//   Single, Double: [blanks][+|-]digits[,digits...][.digits][e[+|-]digits][blanks],
//       or Infinity / -Infinity / NaN (any case); a Single beyond its range overflows
//   Decimal: like Double without exponent or the special words; up to 28 decimals,
//       more digits than fit are rounded half to even
//   Boolean: True / False, any case, blanks around
//   Char: exactly one UTF-16 unit
#include <rttr/variant.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "Engine/Core/Decimal.h"

namespace engine::text {

enum class ParseStatus { Ok, Format, Overflow };

ParseStatus Parse(std::string_view s, int8_t& out);
ParseStatus Parse(std::string_view s, uint8_t& out);
ParseStatus Parse(std::string_view s, int16_t& out);
ParseStatus Parse(std::string_view s, uint16_t& out);
ParseStatus Parse(std::string_view s, int32_t& out);
ParseStatus Parse(std::string_view s, uint32_t& out);
ParseStatus Parse(std::string_view s, int64_t& out);
ParseStatus Parse(std::string_view s, uint64_t& out);
ParseStatus Parse(std::string_view s, float& out);
ParseStatus Parse(std::string_view s, double& out);
ParseStatus Parse(std::string_view s, Decimal& out);
ParseStatus Parse(std::string_view s, bool& out);
ParseStatus Parse(std::string_view s, char16_t& out);

// True and `out` set when the text parses; `out` untouched otherwise.
template <typename T>
bool TryParse(std::string_view s, T& out) {
    T v{};
    if (Parse(s, v) != ParseStatus::Ok) return false;
    out = v;
    return true;
}

// By the class library's short type name ("Int32", "Single", "Boolean", "Char",
// "Decimal", "String", ...): `out` holds the C++ value (Char as char16_t, Decimal
// as engine::Decimal). Format for a type name it does not know.
ParseStatus ParseByName(std::string_view shortTypeName, std::string_view s, rttr::variant& out);
bool TryParseByName(std::string_view shortTypeName, std::string_view s, rttr::variant& out);

// The class library's texts for values: "True"/"False", integers in decimal,
// Single with 7 and Double with 15 significant digits (NumberText.h).
std::string FormatBoolean(bool v);
std::string FormatDecimal(const Decimal& d);

}  // namespace engine::text
