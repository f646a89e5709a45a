/*
 * Checks colours as floats and as bytes: conversion between the two, arithmetic, blending, and the
 * change to linear and HSV values and back. Most cases pair an input with a result worked out by
 * hand, and the round trips show which conversions lose nothing.
 */
#include <gtest/gtest.h>

#include "Engine/Math/Color.h"

using engine::Color;
using engine::Color32;

TEST(Color32, ConversionRoundsAndClamps) {
    // The value is scaled by 255 and rounded to the nearest: 0.5 gives 127.5 and so 128, 0.0019
    // gives 0.48 and so 0, 0.002 gives 0.51 and so 1. Input outside 0 to 1 is clamped.
    struct Case {
        float in;
        int out;
    } cases[] = {
        {0.0f, 0},    {1.0f, 255}, {0.5f, 128}, {0.499f, 127}, {1.0f / 255.0f, 1},
        {0.0019f, 0}, {0.002f, 1}, {-0.3f, 0},  {1.7f, 255},   {0.9999f, 255},
    };
    for (const auto& c : cases) {
        Color32 c32 = Color(c.in, c.in, c.in, c.in);
        EXPECT_EQ(c32.r, c.out) << c.in;
        EXPECT_EQ(c32.a, c.out) << c.in;
    }
    Color32 nan = Color(std::nanf(""), 0, 0, 1);
    // NaN has no nearest byte and becomes 0.
    EXPECT_EQ(nan.r, 0);
    for (int b : {0, 1, 17, 128, 254, 255}) {
        Color32 c(static_cast<std::uint8_t>(b), 0, 0, 255);
        Color back = c;
        // A byte must survive the trip through float unchanged.
        EXPECT_EQ(Color32(back).r, b);
        EXPECT_FLOAT_EQ(back.r, b / 255.0f);
    }
}

TEST(Color, ArithmeticAndHelpers) {
    // Alpha is added like the other channels and nothing is clamped: 1 + 1 = 2.
    EXPECT_EQ(Color::red + Color::green, Color(1, 1, 0, 2));
    EXPECT_EQ(Color::white * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(Color(1, 0.5f, 0.2f) * Color(0.5f, 0.5f, 0.5f, 0.5f), Color(0.5f, 0.25f, 0.1f, 0.5f));
    EXPECT_EQ(Color::white / 2.0f, 0.5f * Color::white);
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 3.0f), Color::white);
    // Going twice the way from black to gray doubles 0.5 to 1, while alpha is 1 at both ends and
    // stays there.
    EXPECT_EQ(Color::LerpUnclamped(Color::black, Color::gray, 2.0f), Color(1, 1, 1, 1));
    EXPECT_EQ(Color().a, 1.0f);
    EXPECT_EQ(Color::clear.a, 0.0f);
    EXPECT_NEAR(Color::white.grayscale(), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Color(0.2f, 0.9f, 0.4f).maxColorComponent(), 0.9f);
    // The sRGB curve: ((0.5 + 0.055) / 1.055) ^ 2.4 is about 0.214.
    EXPECT_NEAR(Color(0.5f, 0.5f, 0.5f).linear().r, 0.214f, 1e-3f);
    EXPECT_NEAR(Color(0.3f, 0.6f, 0.9f).linear().gamma().g, 0.6f, 1e-5f);
}

TEST(Color, HSVRoundTrip) {
    // Hue runs from 0 to 1 around the circle. For (1, 0, 0.5) it is (0 - 0.5) / 6 = -1/12, which
    // wraps to 11/12.
    struct Case {
        Color rgb;
        float h, s, v;
    } cases[] = {
        {Color::red, 0, 1, 1},
        {Color::green, 1.0f / 3, 1, 1},
        {Color::blue, 2.0f / 3, 1, 1},
        {Color::yellow, 1.0f / 6, 1, 1},
        {Color(0.5f, 0.5f, 0.5f), 0, 0, 0.5f},
        {Color(1, 0, 0.5f), 11.0f / 12, 1, 1},
    };
    for (const auto& c : cases) {
        float h, s, v;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        EXPECT_EQ(Color::HSVToRGB(h, s, v), c.rgb);
    }
    // Hue 1 is the same point on the circle as hue 0.
    EXPECT_EQ(Color::HSVToRGB(1.0f, 1, 1), Color::red);
    // With false as the last argument, a brightness of 2 is held at 1.
    EXPECT_EQ(Color::HSVToRGB(0, 1, 2, false), Color::red);
}
