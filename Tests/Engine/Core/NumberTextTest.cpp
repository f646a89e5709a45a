/*
 * Pins the exact text of a short form, rounded to seven significant digits for float and fifteen
 * for double, and of a round-trip form that spends as many digits as reading the same value back
 * takes.
 */
#include "Engine/Core/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::text::FormatDouble;
using engine::text::FormatSingle;

// 0.3f * 100 lands just above 30 as a float, so rounding to seven digits and dropping the trailing
// zeros is what gives "30".
TEST(NumberText, SingleUsesSevenSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.3f * 100, "30"}, {0.1f, "0.1"},          {1.0f / 3, "0.3333333"}, {-2.5f, "-2.5"},
        {1e7f, "1E+07"},    {1234567.f, "1234567"}, {0.0001f, "0.0001"},     {0.00001f, "1E-05"},
        {-0.0f, "0"},       {123.456f, "123.456"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatSingle(c.value), c.text) << c.value;
}

TEST(NumberText, SpecialValuesAndDouble) {
    EXPECT_EQ(FormatSingle(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(FormatSingle(std::numeric_limits<float>::infinity()), "Infinity");
    EXPECT_EQ(FormatSingle(-std::numeric_limits<float>::infinity()), "-Infinity");
    EXPECT_EQ(FormatDouble(0.1 + 0.2), "0.3");
    // 1e15 has sixteen integer digits, one more than this form holds, so it switches to an
    // exponent.
    EXPECT_EQ(FormatDouble(1e15), "1E+15");
    EXPECT_EQ(FormatDouble(123456789012345.0), "123456789012345");
}

TEST(NumberText, RoundTripTextReadsBackTheSameValue) {
    using engine::text::FormatRoundTrip;
    // This is the next float above 1; seven digits would print 1, so an eighth is needed.
    EXPECT_EQ(FormatRoundTrip(1.0000001f), "1.0000001");
    EXPECT_EQ(FormatRoundTrip(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(FormatRoundTrip(std::numeric_limits<float>::max()), "3.4028235E+38");
    EXPECT_EQ(FormatRoundTrip(1e7f), "1E+07");
    EXPECT_EQ(FormatRoundTrip(0.00001), "1E-05");
    EXPECT_EQ(FormatRoundTrip(0.0001f), "0.0001");
    EXPECT_EQ(FormatRoundTrip(123456789012345.0), "123456789012345");
    EXPECT_EQ(FormatRoundTrip(-0.0), "-0");
    EXPECT_EQ(FormatRoundTrip(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(FormatRoundTrip(-std::numeric_limits<float>::infinity()), "-Infinity");
}
