#pragma once
// A text that must be a number: the value, or the class library's error.
// FormatException when it is not a number of T's kind, OverflowException
// ("Value was either too large or too small for an Int32.") when it is beyond
// T's range. The record helpers, the line records and the reflection setter
// share it.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "Engine/Core/NumberParse.h"
#include "TessorCode/Data/DataErrors.h"

namespace Tessor {

// The class library's wording of a number type in its overflow message.
template <typename T>
constexpr const char* OverflowTypeWords() {
    if constexpr (std::is_same_v<T, uint8_t>) return "an unsigned byte";
    if constexpr (std::is_same_v<T, int8_t>) return "a signed byte";
    if constexpr (std::is_same_v<T, int16_t>) return "an Int16";
    if constexpr (std::is_same_v<T, uint16_t>) return "a UInt16";
    if constexpr (std::is_same_v<T, int32_t>) return "an Int32";
    if constexpr (std::is_same_v<T, uint32_t>) return "a UInt32";
    if constexpr (std::is_same_v<T, int64_t>) return "an Int64";
    if constexpr (std::is_same_v<T, uint64_t>) return "a UInt64";
    if constexpr (std::is_same_v<T, float>) return "a Single";
    if constexpr (std::is_same_v<T, double>) return "a Double";
    return "a Decimal";
}

template <typename T>
T ParseOrThrow(std::string_view text) {
    T v{};
    switch (engine::text::Parse(text, v)) {
        case engine::text::ParseStatus::Ok:
            return v;
        case engine::text::ParseStatus::Overflow:
            throw OverflowException(std::string("Value was either too large or too small for ") +
                                    OverflowTypeWords<T>() + ".");
        case engine::text::ParseStatus::Format:
            break;
    }
    throw FormatException();
}

}  // namespace Tessor
