#pragma once
// One argument of a formatted text: its value, and its text in the standard
// numeric forms of a format item ({0:D3}, {0:F2}, {0:X}, {0:0.00}, ...).
#include <cstdint>
#include <stdexcept>
#include <string>

// FormatException (a malformed placeholder or format string) is the one the
// command runner throws too.
#include "TessorCode/GM/GMErrors.h"

namespace Tessor {

// One argument of a formatted text with its standard numeric forms.
class LangArg {
public:
    LangArg(std::string s) : kind_(Kind::Text), text_(std::move(s)) {}
    LangArg(const char* s) : kind_(Kind::Text), text_(s) {}
    LangArg(int v) : kind_(Kind::Integer), integer_(v), bits_(32) {}
    LangArg(long long v) : kind_(Kind::Integer), integer_(v), bits_(64) {}
    LangArg(float v) : kind_(Kind::Real), real_(v), single_(true) {}
    LangArg(double v) : kind_(Kind::Real), real_(v) {}
    LangArg(bool v) : kind_(Kind::Text), text_(v ? "True" : "False") {}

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
    int64_t integer_ = 0;
    int bits_ = 64;
    double real_ = 0.0;
    bool single_ = false;
};

}  // namespace Tessor
