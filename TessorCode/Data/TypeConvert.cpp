/*
 * Converts comma-separated text to numbers, vectors and rotations and back, and packs integers
 * into bytes and out again. The text parsers split first and read each part by position through
 * FloatAt or TryParse, while the byte readers fetch every byte through the bounds check in ByteAt.
 * The functions share no state and need no order of calls.
 */
#include "TessorCode/Data/TypeConvert.h"

#include "Engine/Core/NumberParse.h"
#include "Engine/Core/NumberText.h"
#include "Engine/Core/TextSplit.h"
#include "TessorCode/Data/DataErrors.h"

namespace Tessor {
namespace {

using engine::text::Split;

// A position past the end skips the parse and keeps 0, so "1,2" read as a vector gives (1, 2, 0).
float FloatAt(const std::vector<std::string>& parts, size_t i) {
    float v = 0;
    if (i < parts.size()) engine::text::TryParse(parts[i], v);
    return v;
}

// The index is 64-bit so that a caller's offset plus 1 to 3 cannot overflow before it is checked;
// negative offsets throw too.
uint8_t ByteAt(const std::vector<uint8_t>& values, int64_t i) {
    if (i < 0 || i >= static_cast<int64_t>(values.size())) throw IndexOutOfRangeException();
    return values[static_cast<size_t>(i)];
}

}  // namespace

// Keeps one element per part, so positions are preserved: "1,x,3" gives 1, 0, 3.
engine::Array<int32_t> TypeConvert::StringConvertInt(const std::string& value) {
    engine::Array<int32_t> out;
    for (const std::string& part : Split(value, ',')) {
        int32_t v = 0;
        engine::text::TryParse(part, v);
        out.push_back(v);
    }
    return out;
}

engine::Vector3 TypeConvert::StringConvertVector3(const std::string& value) {
    auto parts = Split(value, ',');
    return {FloatAt(parts, 0), FloatAt(parts, 1), FloatAt(parts, 2)};
}

std::string TypeConvert::Vector3ConvertString(const engine::Vector3& v) {
    using engine::text::FormatSingle;
    return FormatSingle(v.x) + "," + FormatSingle(v.y) + "," + FormatSingle(v.z);
}

// The text order is x, y, z, w, matching QuaternionConvertString; "0,0,0,1" is the identity.
engine::Quaternion TypeConvert::StringConvertQuaternion(const std::string& value) {
    auto parts = Split(value, ',');
    engine::Quaternion q;
    q.x = FloatAt(parts, 0);
    q.y = FloatAt(parts, 1);
    q.z = FloatAt(parts, 2);
    q.w = FloatAt(parts, 3);
    return q;
}

std::string TypeConvert::QuaternionConvertString(const engine::Quaternion& q) {
    using engine::text::FormatSingle;
    return FormatSingle(q.x) + "," + FormatSingle(q.y) + "," + FormatSingle(q.z) + "," + FormatSingle(q.w);
}

// Shifting the unsigned copy keeps negative values well defined: 258 gives 0, 0, 1, 2 and -2 gives
// FF FF FF FE.
engine::Array<uint8_t> TypeConvert::IntToBytes(int32_t value) {
    auto u = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 8),
            static_cast<uint8_t>(u)};
}

engine::Array<uint8_t> TypeConvert::ShortToBytes(int16_t value) {
    auto u = static_cast<uint16_t>(value);
    return {static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)};
}

int16_t TypeConvert::BytesToShort(const std::vector<uint8_t>& values) { return BytesToShort(values, 0); }

int16_t TypeConvert::BytesToShort(const std::vector<uint8_t>& values, int32_t offer) {
    const int64_t o = offer;
    // The cast back restores the sign: FF FE is 65534 as an int and -2 as int16_t.
    return static_cast<int16_t>((ByteAt(values, o) << 8) | ByteAt(values, o + 1));
}

int32_t TypeConvert::BytesToInt(const std::vector<uint8_t>& values) {
    // The top byte is widened to unsigned before the shift by 24, since a byte promotes to int and
    // could reach its sign bit. Bytes 1, 0, 0, 0 give 1.
    uint32_t u = ByteAt(values, 0) | (ByteAt(values, 1) << 8) | (ByteAt(values, 2) << 16) |
                 (static_cast<uint32_t>(ByteAt(values, 3)) << 24);
    return static_cast<int32_t>(u);
}

int32_t TypeConvert::BytesToInt(const std::vector<uint8_t>& values, int32_t offer) {
    const int64_t o = offer;
    uint32_t u = (static_cast<uint32_t>(ByteAt(values, o)) << 24) | (ByteAt(values, o + 1) << 16) |
                 (ByteAt(values, o + 2) << 8) | ByteAt(values, o + 3);
    return static_cast<int32_t>(u);
}

}  // namespace Tessor
