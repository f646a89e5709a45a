#pragma once
// A 128-bit decimal number as the class library stores it: a 96-bit unsigned
// integer, a scale (power of ten it is divided by, 0 to 28) and a sign. The
// scale is kept, so "1.50" and "1.5" are equal values with different texts.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// A 128-bit decimal number with its scale.
struct Decimal {
    uint32_t lo = 0;
    uint32_t mid = 0;
    uint32_t hi = 0;
    // Bits 16-23: the scale; bit 31: the sign; every other bit is zero.
    uint32_t flags = 0;

    static constexpr int kMaxScale = 28;

    Decimal() = default;
    Decimal(int64_t value);  // NOLINT: implicit like the class library's
    // Null when `flags` is not a valid decimal flag word.
    static bool FromParts(uint32_t lo, uint32_t mid, uint32_t hi, uint32_t flags, Decimal& out);
    // Magnitude (below 2^96), scale and sign; false when out of range.
    static bool FromMagnitude(unsigned __int128 magnitude, int scale, bool negative, Decimal& out);

    int scale() const { return static_cast<int>((flags >> 16) & 0xFF); }
    bool negative() const { return (flags & 0x80000000u) != 0; }
    unsigned __int128 magnitude() const;

    double ToDouble() const;
    // "1.50", "-3", "0.0001" (the digits the scale keeps, no exponent).
    std::string ToString() const;

    // Value equality (1.5 equals 1.50; -0 equals 0).
    friend bool operator==(const Decimal& a, const Decimal& b);
};

}  // namespace engine
