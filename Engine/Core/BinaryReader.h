#pragma once
// Reads little-endian binary data the way the class library's binary reader
// does (7-bit-length-prefixed UTF-8 strings, 16-byte decimals), never past the
// end of its buffer: a read that does not fit throws EndOfStreamException
// naming the source and the byte offset, and leaves the position unchanged.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "Engine/Core/Decimal.h"

namespace engine {

// Thrown by a read past the end of the data.
class EndOfStreamException : public std::runtime_error {
public:
    EndOfStreamException(const std::string& source, size_t offset, size_t wanted);
    std::string source;
    size_t offset;
};

// Data that is there but cannot be what it claims (a decimal with a bad flag
// word, a string length that does not fit 32 bits).
class InvalidDataException : public std::runtime_error {
public:
    InvalidDataException(const std::string& source, size_t offset, const std::string& what);
    std::string source;
    size_t offset;
};

// A bounds-checked little-endian reader of binary data.
class BinaryReader {
public:
    // `source` names the data in messages (a file name). The bytes are not copied:
    // they must outlive the reader.
    BinaryReader(std::span<const uint8_t> data, std::string source = {});

    size_t Position() const { return pos_; }
    size_t Length() const { return data_.size(); }
    bool AtEnd() const { return pos_ >= data_.size(); }
    const std::string& Source() const { return source_; }

    uint8_t ReadByte();
    int8_t ReadSByte();
    bool ReadBoolean();
    int16_t ReadInt16();
    uint16_t ReadUInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    int64_t ReadInt64();
    uint64_t ReadUInt64();
    float ReadSingle();
    double ReadDouble();
    Decimal ReadDecimal();
    // The 7-bit length prefix (at most five bytes) then that many bytes of UTF-8.
    std::string ReadString();
    int32_t Read7BitEncodedInt();

private:
    const uint8_t* Take(size_t n);
    template <typename T>
    T ReadLE();

    std::span<const uint8_t> data_;
    std::string source_;
    size_t pos_ = 0;
};

}  // namespace engine
