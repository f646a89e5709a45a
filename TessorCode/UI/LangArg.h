#pragma once
// One argument of a formatted text: its value, and its text in the standard
// and custom numeric formats of a format item ({0:D3}, {0:F2}, {0:X},
// {0:0.00}, {0:+0;-0;0}, ...; see NumberFormat.h).
#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

// FormatException (a malformed placeholder or format string) is the one the
// command runner throws too.
#include "TessorCode/GM/GMErrors.h"

namespace Tessor {

// One argument of a formatted text with its standard numeric forms.
class LangArg {
public:
    LangArg(std::string s) : kind_(Kind::Text), text_(std::move(s)) {}
    LangArg(const char* s) : kind_(Kind::Text), text_(s) {}
    // A character prints as itself.
    LangArg(char c) : kind_(Kind::Text), text_(1, c) {}
    LangArg(bool v) : kind_(Kind::Text), text_(v ? "True" : "False") {}
    // Every integer type, exactly (64-bit and unsigned values included).
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) LangArg(T v)
        : kind_(Kind::Integer), bits_(static_cast<int>(sizeof(T) * 8)) {
        if constexpr (std::is_signed_v<T>) {
            integer_ = static_cast<int64_t>(v);
            negative_ = v < 0;
        }
        raw_ = static_cast<uint64_t>(v);
    }
    LangArg(float v) : kind_(Kind::Real), real_(v), single_(true) {}
    LangArg(double v) : kind_(Kind::Real), real_(v) {}

    // The default text form (numbers in the general format).
    std::string text() const;
    // The text for the format string of a format item; an empty one gives
    // text(). Texts ignore the format string; a number with a format it does
    // not support throws FormatException.
    std::string ToString(const std::string& format) const;

private:
    enum class Kind { Text, Integer, Real };
    Kind kind_;
    std::string text_;
    int64_t integer_ = 0;  // signed integers
    uint64_t raw_ = 0;     // integers: the value's bits (unsigned values as they are)
    bool negative_ = false;
    int bits_ = 64;
    double real_ = 0.0;
    bool single_ = false;
};

}  // namespace Tessor
