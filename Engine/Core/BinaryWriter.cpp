/*
 * Holds the writer's multi-step encodings, each of which appends to the same buffer;
 * floating-point values go out as their bit patterns.
 */
#include "Engine/Core/BinaryWriter.h"

#include "Engine/Core/BitCast.h"

namespace engine {

void BinaryWriter::WriteSingle(float v) { WriteLE(BitCast<uint32_t>(v), 4); }
void BinaryWriter::WriteDouble(double v) { WriteLE(BitCast<uint64_t>(v), 8); }

void BinaryWriter::WriteDecimal(const Decimal& d) {
    WriteUInt32(d.lo);
    WriteUInt32(d.mid);
    WriteUInt32(d.hi);
    WriteUInt32(d.flags);
}

// Low seven bits go first, with the high bit set while more follow: 300 is written as AC 02 (hex),
// and 0 still takes one byte.
void BinaryWriter::Write7BitEncodedInt(uint32_t v) {
    while (v >= 0x80) {
        bytes_.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    bytes_.push_back(static_cast<uint8_t>(v));
}

void BinaryWriter::WriteString(std::string_view utf8) {
    Write7BitEncodedInt(static_cast<uint32_t>(utf8.size()));
    bytes_.insert(bytes_.end(), utf8.begin(), utf8.end());
}

}  // namespace engine
