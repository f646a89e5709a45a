/*
 * Each write appends to one byte vector, with multi-byte numbers passing through WriteLE so the
 * output is the same on any host. The buffer can be viewed in place with bytes or moved out with
 * Take.
 */
#pragma once
// Writes what BinaryReader reads: little-endian numbers, 7-bit-length-prefixed
// UTF-8 strings and 16-byte decimals, into a growing byte buffer.
#include <cstdint>
#include <string_view>
#include <vector>

#include "Engine/Core/Decimal.h"

namespace engine {

// Writes the binary data BinaryReader reads.
class BinaryWriter {
public:
    void WriteByte(uint8_t v) { bytes_.push_back(v); }
    void WriteSByte(int8_t v) { bytes_.push_back(static_cast<uint8_t>(v)); }
    void WriteBoolean(bool v) { bytes_.push_back(v ? 1 : 0); }
    void WriteInt16(int16_t v) { WriteLE(static_cast<uint16_t>(v), 2); }
    void WriteUInt16(uint16_t v) { WriteLE(v, 2); }
    void WriteInt32(int32_t v) { WriteLE(static_cast<uint32_t>(v), 4); }
    void WriteUInt32(uint32_t v) { WriteLE(v, 4); }
    void WriteInt64(int64_t v) { WriteLE(static_cast<uint64_t>(v), 8); }
    void WriteUInt64(uint64_t v) { WriteLE(v, 8); }
    void WriteSingle(float v);
    void WriteDouble(double v);
    void WriteDecimal(const Decimal& d);
    void WriteString(std::string_view utf8);
    void Write7BitEncodedInt(uint32_t v);

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // Moves the buffer out without copying, which leaves the writer empty.
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    // Emits the low n bytes of the value, lowest first: 0x1234 with n = 2 gives 34 12 (hex).
    // Signed callers cast to the unsigned type first, so -2 as 16 bits becomes FE FF.
    void WriteLE(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::vector<uint8_t> bytes_;
};

}  // namespace engine
