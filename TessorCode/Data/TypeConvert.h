#pragma once
// Small conversions between texts and vectors, rotations and integer arrays,
// and between integers and bytes. The text parsers never fail (0 for a part
// that is missing or does not parse); the byte readers throw
// IndexOutOfRangeException when the array is too short.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/Quaternion.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Reflect/Array.h"

namespace Tessor {

// Small conversions between texts, vectors, rotations, integer arrays and bytes.
class TypeConvert {
public:
    static engine::Array<int32_t> StringConvertInt(const std::string& value);
    static engine::Vector3 StringConvertVector3(const std::string& value);
    static std::string Vector3ConvertString(const engine::Vector3& value);
    // Empty text gives the all-zero rotation, not the identity.
    static engine::Quaternion StringConvertQuaternion(const std::string& value);
    static std::string QuaternionConvertString(const engine::Quaternion& value);

    // Most significant byte first.
    static engine::Array<uint8_t> IntToBytes(int32_t value);
    static engine::Array<uint8_t> ShortToBytes(int16_t value);
    static int16_t BytesToShort(const std::vector<uint8_t>& values);
    static int16_t BytesToShort(const std::vector<uint8_t>& values, int32_t offer);
    // Least significant first: not the order IntToBytes writes.
    static int32_t BytesToInt(const std::vector<uint8_t>& values);
    // Most significant first, from `offer`.
    static int32_t BytesToInt(const std::vector<uint8_t>& values, int32_t offer);

    engine::Array<std::string> StringAry(const std::string& a) const { return {a}; }
    engine::Array<std::string> StringAry(const std::string& a, const std::string& b) const { return {a, b}; }
    engine::Array<std::string> StringAry(const std::string& a, const std::string& b,
                                         const std::string& c) const {
        return {a, b, c};
    }
    engine::Array<std::string> StringAry(const std::string& a, const std::string& b, const std::string& c,
                                         const std::string& d) const {
        return {a, b, c, d};
    }
    std::vector<std::string> StringList(const std::string& a) const { return {a}; }
    std::vector<std::string> StringList(const std::string& a, const std::string& b) const { return {a, b}; }
    std::vector<std::string> StringList(const std::string& a, const std::string& b,
                                        const std::string& c) const {
        return {a, b, c};
    }
    std::vector<std::string> StringList(const std::string& a, const std::string& b, const std::string& c,
                                        const std::string& d) const {
        return {a, b, c, d};
    }
};

}  // namespace Tessor
