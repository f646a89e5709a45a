/*
 * Decodes values from a byte span by moving one position forward. Take is the single bounds check
 * and the step that advances; ReadLE assembles integers from the bytes it returns, and the
 * floating-point reads reinterpret those integers. Reads made of several steps remember where they
 * began and go back there before an exception leaves, so a caller finds the position as it was.
 */
#include "Engine/Core/BinaryReader.h"

#include <cstring>
#include "Engine/Core/BitCast.h"

namespace engine {
namespace {

std::string Where(const std::string& source, size_t offset) {
    return (source.empty() ? std::string("<data>") : source) + ", byte " + std::to_string(offset);
}

}  // namespace

EndOfStreamException::EndOfStreamException(const std::string& src, size_t off, size_t wanted)
    : std::runtime_error("Unable to read beyond the end of the stream. (" + Where(src, off) + ", " +
                         std::to_string(wanted) + " byte(s) wanted)"),
      source(src),
      offset(off) {}

InvalidDataException::InvalidDataException(const std::string& src, size_t off, const std::string& what)
    : std::runtime_error(what + " (" + Where(src, off) + ")"), source(src), offset(off) {}

BinaryReader::BinaryReader(std::span<const uint8_t> data, std::string source)
    : data_(data), source_(std::move(source)) {}

// Compares against the bytes left instead of adding to the position, so a huge count cannot wrap
// around. With 10 bytes and position 8, a request for 4 exceeds the 2 left and throws, with the
// position still 8.
const uint8_t* BinaryReader::Take(size_t n) {
    if (n > data_.size() - std::min(pos_, data_.size())) throw EndOfStreamException(source_, pos_, n);
    const uint8_t* p = data_.data() + pos_;
    pos_ += n;
    return p;
}

// Builds the value by shifts, so the result does not depend on the host's byte order or on
// alignment: bytes 34 12 (hex) give 0x1234.
template <typename T>
T BinaryReader::ReadLE() {
    const uint8_t* p = Take(sizeof(T));
    std::make_unsigned_t<T> u = 0;
    for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<std::make_unsigned_t<T>>(p[i]) << (8 * i);
    return static_cast<T>(u);
}

uint8_t BinaryReader::ReadByte() { return *Take(1); }
int8_t BinaryReader::ReadSByte() { return static_cast<int8_t>(*Take(1)); }
bool BinaryReader::ReadBoolean() { return *Take(1) != 0; }
int16_t BinaryReader::ReadInt16() { return ReadLE<int16_t>(); }
uint16_t BinaryReader::ReadUInt16() { return ReadLE<uint16_t>(); }
int32_t BinaryReader::ReadInt32() { return ReadLE<int32_t>(); }
uint32_t BinaryReader::ReadUInt32() { return ReadLE<uint32_t>(); }
int64_t BinaryReader::ReadInt64() { return ReadLE<int64_t>(); }
uint64_t BinaryReader::ReadUInt64() { return ReadLE<uint64_t>(); }
float BinaryReader::ReadSingle() { return BitCast<float>(ReadLE<uint32_t>()); }
double BinaryReader::ReadDouble() { return BitCast<double>(ReadLE<uint64_t>()); }

Decimal BinaryReader::ReadDecimal() {
    const size_t start = pos_;
    // Checks that all 16 bytes are there before any is decoded; the position then goes back so the
    // four reads below can consume them.
    Take(16);
    pos_ = start;
    uint32_t lo = ReadUInt32(), mid = ReadUInt32(), hi = ReadUInt32(), flags = ReadUInt32();
    Decimal d;
    if (!Decimal::FromParts(lo, mid, hi, flags, d)) {
        pos_ = start;
        throw InvalidDataException(source_, start,
                                   "Decimal byte array constructor requires an array of length "
                                   "four containing valid decimal bytes.");
    }
    return d;
}

// Each byte carries seven bits, lowest group first, and its high bit says another follows: AC 02
// (hex) gives 0x2C + (2 << 7) = 300.
int32_t BinaryReader::Read7BitEncodedInt() {
    const size_t start = pos_;
    uint32_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        uint8_t b;
        try {
            b = ReadByte();
        } catch (...) {
            // The position returns to the start of the number, while the exception keeps the
            // offset of the byte that could not be read.
            pos_ = start;
            throw;
        }
        // The fifth byte can supply only the top four of 32 bits, so a larger value, or a
        // continuation bit here, is rejected.
        if (shift == 28 && b > 0x0F) {
            pos_ = start;
            throw InvalidDataException(source_, start,
                                       "Too many bytes in what should have been a 7-bit encoded "
                                       "integer.");
        }
        value |= static_cast<uint32_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) return static_cast<int32_t>(value);
    }
    pos_ = start;
    throw InvalidDataException(source_, start,
                               "Too many bytes in what should have been a 7-bit encoded integer.");
}

std::string BinaryReader::ReadString() {
    const size_t start = pos_;
    const int32_t length = Read7BitEncodedInt();
    // A five-byte prefix can set the sign bit: FF FF FF FF 0F decodes to -1. It must be refused
    // before the cast to size_t turns it into a huge count.
    if (length < 0) {
        pos_ = start;
        throw InvalidDataException(source_, start,
                                   "BinaryReader encountered an invalid string length of " +
                                       std::to_string(length) + " characters.");
    }
    const uint8_t* p;
    try {
        p = Take(static_cast<size_t>(length));
    } catch (...) {
        // Goes back before the length prefix too, not just to the first text byte.
        pos_ = start;
        throw;
    }
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(length));
}

}  // namespace engine
