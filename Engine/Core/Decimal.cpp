/*
 * Converts between the stored form, three 32-bit words and a flag word, and a 128-bit magnitude
 * used for arithmetic. FromParts and FromMagnitude check the ranges first and leave `out`
 * untouched when they return false.
 */
#include "Engine/Core/Decimal.h"

#include <algorithm>

namespace engine {
namespace {

using u128 = unsigned __int128;
constexpr u128 kMax96 = (static_cast<u128>(1) << 96) - 1;

// The magnitude with trailing zeros dropped, and the scale left.
void Normalise(u128& m, int& scale) {
    while (scale > 0 && m % 10 == 0) {
        m /= 10;
        --scale;
    }
}

}  // namespace

Decimal::Decimal(int64_t value) {
    // Negating the smallest int64 would overflow, so 1 is added before negating and again after:
    // -5 becomes 4, then 5.
    u128 m = value < 0 ? static_cast<u128>(-(value + 1)) + 1 : static_cast<u128>(value);
    FromMagnitude(m, 0, value < 0, *this);
}

bool Decimal::FromParts(uint32_t l, uint32_t m, uint32_t h, uint32_t f, Decimal& out) {
    // The mask covers bits 0-15 and 24-30, which must be zero.
    if ((f & 0x7F00FFFFu) != 0) return false;
    if (((f >> 16) & 0xFF) > kMaxScale) return false;
    out.lo = l;
    out.mid = m;
    out.hi = h;
    out.flags = f;
    return true;
}

bool Decimal::FromMagnitude(u128 m, int scale, bool neg, Decimal& out) {
    if (m > kMax96 || scale < 0 || scale > kMaxScale) return false;
    out.lo = static_cast<uint32_t>(m);
    out.mid = static_cast<uint32_t>(m >> 32);
    out.hi = static_cast<uint32_t>(m >> 64);
    out.flags = (static_cast<uint32_t>(scale) << 16) | (neg ? 0x80000000u : 0u);
    return true;
}

u128 Decimal::magnitude() const {
    return static_cast<u128>(lo) | (static_cast<u128>(mid) << 32) | (static_cast<u128>(hi) << 64);
}

double Decimal::ToDouble() const {
    double v = static_cast<double>(magnitude());
    // Each division rounds, so the result is an approximation.
    for (int i = 0; i < scale(); ++i) v /= 10.0;
    return negative() ? -v : v;
}

std::string Decimal::ToString() const {
    u128 m = magnitude();
    std::string digits;
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    // Digits are still lowest first here, so zeros appended now end up in front. Magnitude 1 with
    // scale 4 becomes "10000", reversed "00001", then "0.0001".
    const int s = scale();
    while (static_cast<int>(digits.size()) <= s) digits.push_back('0');
    std::reverse(digits.begin(), digits.end());
    if (s > 0) digits.insert(digits.size() - static_cast<size_t>(s), ".");
    // The loop has used up m, so the magnitude is read again; a negative zero prints without a
    // sign.
    if (negative() && magnitude() != 0) digits.insert(0, "-");
    return digits;
}

bool operator==(const Decimal& a, const Decimal& b) {
    u128 ma = a.magnitude(), mb = b.magnitude();
    int sa = a.scale(), sb = b.scale();
    // Zeros are settled before the sign test, which would tell -0 from 0.
    if (ma == 0 && mb == 0) return true;
    if (a.negative() != b.negative()) return false;
    // 1.50 is 150 with scale 2 and reduces to 15 with scale 1, the same as 1.5.
    Normalise(ma, sa);
    Normalise(mb, sb);
    return ma == mb && sa == sb;
}

}  // namespace engine
