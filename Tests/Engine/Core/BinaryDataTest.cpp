/*
 * Checks that values written in binary come back unchanged, and that number texts are accepted,
 * refused or called too large as expected. Bytes go from a BinaryWriter into a BinaryReader, which
 * must ask for the same kinds in the same order because nothing between the values marks their
 * kind. Damaged bytes must throw and leave the read position where the failed value began. The
 * parser tests need no bytes: they compare a status and, on success, the parsed value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"
#include "Engine/Core/NumberParse.h"

using namespace engine;

TEST(BinaryData, RoundTripOfEveryKindIncludingLongStringsAndDecimals) {
    // A single length byte reaches only 127, so 200 forces a second one.
    const std::string longText(200, 'x');
    Decimal price;
    ASSERT_TRUE(text::TryParse("-12.50", price));
    BinaryWriter w;
    w.WriteInt32(-7);
    w.WriteInt16(300);
    w.WriteInt64(1LL << 40);
    w.WriteBoolean(true);
    w.WriteSingle(2.5f);
    w.WriteDouble(0.1);
    w.WriteString(longText);
    w.WriteString("坦克");
    w.WriteDecimal(price);
    const auto bytes = w.Take();
    // A 200-byte string needs two length bytes: 0xC8 0x01.
    ASSERT_EQ(bytes[4 + 2 + 8 + 1 + 4 + 8], 0xC8);
    // Each length byte carries seven bits, lowest group first, and its top bit says that another
    // follows: 0xC8 gives 72 and 0x01 gives 1 * 128, together 200.
    ASSERT_EQ(bytes[4 + 2 + 8 + 1 + 4 + 8 + 1], 0x01);

    BinaryReader r(bytes, "t.bytes");
    EXPECT_EQ(r.ReadInt32(), -7);
    EXPECT_EQ(r.ReadInt16(), 300);
    EXPECT_EQ(r.ReadInt64(), 1LL << 40);
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_EQ(r.ReadSingle(), 2.5f);
    // 0.1 has no exact binary form, yet exact equality holds because the same bits come back.
    EXPECT_EQ(r.ReadDouble(), 0.1);
    EXPECT_EQ(r.ReadString(), longText);
    EXPECT_EQ(r.ReadString(), "坦克");
    Decimal back = r.ReadDecimal();
    // The scale travels with the value; without it the text would be -12.5.
    EXPECT_EQ(back.ToString(), "-12.50");
    EXPECT_TRUE(r.AtEnd());
}

TEST(BinaryData, TruncationNamesFileAndOffsetAndKeepsPosition) {
    BinaryWriter w;
    w.WriteInt16(1);
    w.WriteString("hello");
    auto bytes = w.Take();
    // Eight bytes become six: two for the integer, one for the length 5 and three of the five
    // letters.
    bytes.resize(bytes.size() - 2);  // the string loses its last two bytes
    BinaryReader r(bytes, "Hero.bytes");
    r.ReadInt16();
    try {
        r.ReadString();
        FAIL() << "no error";
    } catch (const EndOfStreamException& e) {
        EXPECT_EQ(e.source, "Hero.bytes");
        EXPECT_EQ(e.offset, 3u);  // the first byte of the text
        EXPECT_NE(std::string(e.what()).find("Hero.bytes, byte 3"), std::string::npos) << e.what();
    }
    // Back at the length byte, not at the text: a failed read consumes nothing, even the part it
    // could read.
    EXPECT_EQ(r.Position(), 2u);
    EXPECT_THROW(BinaryReader(std::span<const uint8_t>(), "e").ReadByte(), EndOfStreamException);
}

TEST(BinaryData, CorruptDecimalAndLengthAreErrorsNotValues) {
    BinaryWriter w;
    w.WriteUInt32(1);
    w.WriteUInt32(0);
    w.WriteUInt32(0);
    // The scale sits in the fourth word from bit 16 up, and 28 is the largest a decimal can have.
    w.WriteUInt32(29u << 16);  // scale 29 does not exist
    BinaryReader r(w.bytes(), "d");
    EXPECT_THROW(r.ReadDecimal(), InvalidDataException);
    EXPECT_EQ(r.Position(), 0u);

    // Five groups of seven bits already cover a 32-bit length, so a fifth byte that still
    // announces another is corrupt, not merely cut short.
    const std::vector<uint8_t> sixBytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01};
    EXPECT_THROW(BinaryReader(sixBytes, "s").ReadString(), InvalidDataException);
}

TEST(NumberParse, IntegersAsTheClassLibraryParsesThem) {
    struct Case {
        const char* text;
        text::ParseStatus status;
        int32_t value;
    } cases[] = {
        {"12", text::ParseStatus::Ok, 12},
        {"  -7 ", text::ParseStatus::Ok, -7},
        {"+3", text::ParseStatus::Ok, 3},
        {"12abc", text::ParseStatus::Format, 0},
        {"1.0", text::ParseStatus::Format, 0},
        {"", text::ParseStatus::Format, 0},
        {"-", text::ParseStatus::Format, 0},
        {"1 2", text::ParseStatus::Format, 0},
        {"2147483648", text::ParseStatus::Overflow, 0},
        {"-2147483648", text::ParseStatus::Ok, INT32_MIN},
        {"99999999999999999999999", text::ParseStatus::Overflow, 0},
    };
    for (const auto& c : cases) {
        int32_t v = 0;
        EXPECT_EQ(text::Parse(c.text, v), c.status) << c.text;
        // The value column counts only for Ok rows; the zeros beside the other statuses are
        // filler.
        if (c.status == text::ParseStatus::Ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    uint8_t b = 9;
    EXPECT_FALSE(text::TryParse("256", b));
    EXPECT_EQ(b, 9);  // untouched on failure
    // Negative numbers are out of range for an unsigned type.
    EXPECT_FALSE(text::TryParse("-1", b));
}

TEST(NumberParse, RealsBooleansCharsAndDecimals) {
    double d = 0;
    EXPECT_TRUE(text::TryParse(" 1e3 ", d));
    EXPECT_EQ(d, 1000);
    EXPECT_TRUE(text::TryParse("1,000.5", d));
    EXPECT_EQ(d, 1000.5);
    EXPECT_TRUE(text::TryParse("-Infinity", d));
    EXPECT_TRUE(std::isinf(d) && d < 0);
    EXPECT_FALSE(text::TryParse("0x10", d));
    EXPECT_FALSE(text::TryParse("1e", d));
    EXPECT_FALSE(text::TryParse(".", d));
    float f = 0;
    // The limit is that of the target type: 1e39 fits a double but not a float, whose largest
    // value is about 3.4e38.
    EXPECT_EQ(text::Parse("1e39", f), text::ParseStatus::Overflow);
    EXPECT_TRUE(text::TryParse(".5", f));
    EXPECT_EQ(f, 0.5f);

    bool b = false;
    EXPECT_TRUE(text::TryParse(" TRUE ", b));
    EXPECT_TRUE(b);
    EXPECT_FALSE(text::TryParse("1", b));

    char16_t c = 0;
    EXPECT_TRUE(text::TryParse("坦", c));
    EXPECT_EQ(c, u'坦');
    EXPECT_FALSE(text::TryParse("ab", c));
    // A lone 0xFF byte is not valid UTF-8, so it yields no character.
    EXPECT_FALSE(text::TryParse("\xFF", c));

    Decimal m;
    EXPECT_TRUE(text::TryParse("0.1234567890123456789012345678", m));
    EXPECT_EQ(m.ToString(), "0.1234567890123456789012345678");
    EXPECT_TRUE(text::TryParse("0.00000000000000000000000000015", m));  // 29 decimals: rounded to even
    EXPECT_EQ(m.ToString(), "0.0000000000000000000000000002");
    // This is 2 to the power 96, one more than the 96-bit integer part of a decimal can hold.
    EXPECT_EQ(text::Parse("79228162514264337593543950336", m), text::ParseStatus::Overflow);
    // Exponents are refused here although the double parser takes them.
    EXPECT_FALSE(text::TryParse("1e5", m));
    Decimal a, b2;
    text::TryParse("1.5", a);
    text::TryParse("1.50", b2);
    // Equality compares the numeric value and ignores the scale, unlike ToString, which shows it.
    EXPECT_TRUE(a == b2);

    rttr::variant v;
    // The type is chosen by its name at run time, and the variant must hold exactly that type; a
    // name without a parser returns false.
    EXPECT_TRUE(text::TryParseByName("Int16", "12", v));
    EXPECT_TRUE(v.is_type<int16_t>());
    EXPECT_FALSE(text::TryParseByName("Vector3", "1", v));
}

// The plain texts the parsers read without the general grammar give what the
// grammar gives.
TEST(NumberParse, PlainTextsAgreeWithTheGrammar) {
    // Starts at 9 so that the 0 expected from "-0" proves the parser wrote it.
    uint32_t u = 9;
    EXPECT_EQ(text::Parse("-0", u), text::ParseStatus::Ok);
    EXPECT_EQ(u, 0u);
    // A well-formed negative number is Overflow for an unsigned type, not Format.
    EXPECT_EQ(text::Parse("-5", u), text::ParseStatus::Overflow);
    EXPECT_EQ(text::Parse("4294967296", u), text::ParseStatus::Overflow);
    int64_t l = 0;
    // The magnitude is one more than INT64_MAX, so it cannot be read as a positive int64_t and
    // then negated.
    EXPECT_EQ(text::Parse("-9223372036854775808", l), text::ParseStatus::Ok);
    EXPECT_EQ(l, INT64_MIN);
    EXPECT_EQ(text::Parse("--1", l), text::ParseStatus::Format);
    struct Case {
        const char* text;
        text::ParseStatus status;
        double value;
    } cases[] = {
        {"1.e5", text::ParseStatus::Ok, 1e5},       {"-.5", text::ParseStatus::Ok, -0.5},
        {"1e400", text::ParseStatus::Ok, HUGE_VAL}, {"-1e400", text::ParseStatus::Ok, -HUGE_VAL},
        {"1e-400", text::ParseStatus::Ok, 0.0},     {"1e+5", text::ParseStatus::Ok, 1e5},
        {"1-2", text::ParseStatus::Format, 0},      {"1e5.5", text::ParseStatus::Format, 0},
        {"e5", text::ParseStatus::Format, 0},       {"-", text::ParseStatus::Format, 0},
        {"+-1", text::ParseStatus::Format, 0},      {"1E", text::ParseStatus::Format, 0},
    };
    for (const auto& c : cases) {
        // No row expects -1, so a result that was never written would show.
        double d = -1;
        EXPECT_EQ(text::Parse(c.text, d), c.status) << c.text;
        if (c.status == text::ParseStatus::Ok) {
            EXPECT_EQ(d, c.value) << c.text;
        }
    }
    float f = 0;
    EXPECT_EQ(text::Parse("3.4028235E+38", f), text::ParseStatus::Ok);
    EXPECT_EQ(f, std::numeric_limits<float>::max());
    // The largest float is about 3.40282347E+38. The text above rounds down to it, while this one
    // lies past the halfway point to the next step and overflows.
    EXPECT_EQ(text::Parse("3.4028236E+38", f), text::ParseStatus::Overflow);
}
