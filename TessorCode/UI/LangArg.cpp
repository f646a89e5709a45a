/*
 * Turns one argument into text: texts pass through unchanged, while numbers take either their
 * default form or exact decimal digits that numfmt lays out by the format string.
 */
#include "TessorCode/UI/LangArg.h"

#include <cmath>

#include "Engine/Core/NumberText.h"
#include "TessorCode/UI/NumberFormat.h"

namespace Tessor {

namespace {

std::string NonFinite(double v) {
    if (std::isnan(v)) return "NaN";
    return v > 0 ? "Infinity" : "-Infinity";
}

}  // namespace

std::string LangArg::text() const {
    switch (kind_) {
        case Kind::Text:
            return text_;
        case Kind::Integer:
            // integer_ stays 0 for unsigned types, so non-negative values are read from raw_.
            return negative_ ? std::to_string(integer_) : std::to_string(raw_);
        case Kind::Real:
            return single_ ? engine::text::FormatSingle(static_cast<float>(real_))
                           : engine::text::FormatDouble(real_);
    }
    return text_;
}

std::string LangArg::ToString(const std::string& format) const {
    if (format.empty() || kind_ == Kind::Text) return text();
    numfmt::NumberInfo info;
    info.integer = kind_ == Kind::Integer;
    info.single = single_;
    info.bits = bits_;
    info.raw = raw_;
    info.real = real_;
    const bool standard = numfmt::IsStandardFormat(format);
    // Has to precede DigitsOf, which parses an exponent that a printed infinity or NaN lacks; D
    // and X, in either letter case, still throw as for finite reals.
    if (kind_ == Kind::Real && !std::isfinite(real_)) {
        const char upper = static_cast<char>(format[0] & ~0x20);
        if (standard && (upper == 'D' || upper == 'X')) throw FormatException();
        return NonFinite(real_);
    }
    // Negative integers need the signed overload to carry the sign: -50 gives digits "5", exponent
    // 2, negative set.
    const numfmt::DecimalDigits digits = kind_ == Kind::Real ? numfmt::DigitsOf(real_)
                                         : negative_         ? numfmt::DigitsOf(integer_)
                                                             : numfmt::DigitsOf(raw_);
    return standard ? numfmt::FormatStandard(digits, info, format) : numfmt::FormatCustom(digits, format);
}

}  // namespace Tessor
