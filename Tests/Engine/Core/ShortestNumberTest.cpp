// Shortest number text and number reading give what the standard library's
// to_chars and from_chars give, byte for byte, on every platform.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "Engine/Core/ShortestNumber.h"

namespace engine::test {

// The table is compared as exact strings, so it fixes where plain digits give way to an exponent:
// 0.001 stays plain while 0.0001 becomes 1e-04, which is one character shorter. The exponent
// carries a sign and at least two digits.
TEST(ShortestNumber, TextOfKnownValues) {
    const std::pair<double, const char*> doubles[] = {
        {0.0, "0"},          {-0.0, "-0"},
        {0.1, "0.1"},        {1.0, "1"},
        {1e10, "1e+10"},     {123456.0, "123456"},
        {1.5e-7, "1.5e-07"}, {1e-5, "1e-05"},
        {0.0001, "1e-04"},   {0.001, "0.001"},
        {1e100, "1e+100"},   {1234567890123.0, "1234567890123"},
        {5e-324, "5e-324"},  {1.7976931348623157e308, "1.7976931348623157e+308"},
        {100.0, "100"},      {1e21, "1e+21"},
        {-2.5, "-2.5"},
    };
    for (const auto& [v, want] : doubles) EXPECT_EQ(ShortestText(v), want) << want;
    EXPECT_EQ(ShortestText(0.1f), "0.1");
    EXPECT_EQ(ShortestText(3.4028235e38f), "3.4028235e+38");
    EXPECT_EQ(ShortestText(16777216.0f), "16777216");
    EXPECT_EQ(ShortestText(2111731072.0f), "2111731072");  // exact digits, not 2111731100
    EXPECT_EQ(ShortestText(123456789012345680.0), "123456789012345680");
    EXPECT_EQ(ShortestText(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(ShortestText(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(ShortestText(std::numeric_limits<double>::quiet_NaN()), "nan");
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// Where the standard library has them, both agree exactly on many values of
// every magnitude, and each text reads back to the same bits.
TEST(ShortestNumber, SameAsTheStandardLibrary) {
    // The seed is fixed, so a failing value comes up again at the same step of the next run.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 200000; ++i) {
        // Random bit patterns spread over the exponents, where random values from a range would
        // cluster near its top.
        const std::uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        float f;
        // The float is made from the upper half of the same 64 bits.
        const std::uint32_t fbits = static_cast<std::uint32_t>(bits >> 32);
        std::memcpy(&f, &fbits, sizeof f);
        char buf[64];
        // Infinities and NaNs are left out here: a NaN's payload bits are not in its text, so it
        // could not read back to the same bits.
        if (std::isfinite(d)) {
            auto r = std::to_chars(buf, buf + sizeof buf, d);
            const std::string text = ShortestText(d);
            ASSERT_EQ(text, std::string(buf, r.ptr));
            double back = 0, stdBack = 0;
            // Both readers get the same range, so their end pointers can be compared directly.
            auto ours = ReadNumber(text.data(), text.data() + text.size(), back);
            auto theirs = std::from_chars(text.data(), text.data() + text.size(), stdBack);
            ASSERT_EQ(ours.ec, theirs.ec);
            ASSERT_EQ(ours.ptr, theirs.ptr);
            // Comparing bytes tells -0 from 0, which == would not.
            ASSERT_EQ(std::memcmp(&back, &d, sizeof d), 0) << text;
        }
        if (std::isfinite(f)) {
            auto r = std::to_chars(buf, buf + sizeof buf, f);
            ASSERT_EQ(ShortestText(f), std::string(buf, r.ptr));
        }
    }
}
#endif

TEST(ShortestNumber, ReadingStopsAndReportsAsFromChars) {
    struct Case {
        const char* text;
        std::errc ec;
        size_t used;
        double value;  // what `out` holds after (it starts at 7)
    };
    // A zero with a huge negative exponent is still exactly zero, so "0e-400" succeeds while
    // "-1e-400" is out of range. An out of range number is still consumed whole: 5 characters for
    // "1e400".
    const Case cases[] = {
        {"1.5", std::errc(), 3, 1.5},
        {"-2e3x", std::errc(), 4, -2000.0},
        {"1e400", std::errc::result_out_of_range, 5, 7.0},
        {"-1e-400", std::errc::result_out_of_range, 7, 7.0},
        {"0e-400", std::errc(), 6, 0.0},
        {"4.9e-324", std::errc(), 8, 4.9e-324},
        {"x", std::errc::invalid_argument, 0, 7.0},
        {"+1", std::errc::invalid_argument, 0, 7.0},
    };
    for (const Case& c : cases) {
        // Starting at 7 shows whether a failed read leaves the output alone, as no case reads a 7.
        double out = 7.0;
        const char* end = c.text + std::strlen(c.text);
        ReadNumberResult r = ReadNumber(c.text, end, out);
        EXPECT_EQ(r.ec, c.ec) << c.text;
        // For text that is no number only the error and the untouched output are checked, not the
        // end pointer.
        if (c.ec != std::errc::invalid_argument) {
            EXPECT_EQ(static_cast<size_t>(r.ptr - c.text), c.used) << c.text;
        }
        EXPECT_EQ(out, c.value) << c.text;
    }
}

}  // namespace engine::test
