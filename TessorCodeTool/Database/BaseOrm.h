#pragma once
// The base of every configuration record: the id, the hook by which a record
// reads itself from a binary table, and parsers for colours and vectors
// written as separated text (these throw FormatException on a part that is
// not a number and IndexOutOfRangeException on too few parts).
#include <rttr/type>

#include <cstdint>
#include <string>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"
#include "Engine/Reflect/Array.h"

namespace Database {

// The base of every configuration record: its id, its binary read hook and text parsers.
class BaseOrm {
    RTTR_ENABLE()
public:
    virtual ~BaseOrm() = default;

    int32_t uniqueId = 0;
    static inline char commaChar = ',';
    static inline char uLineChar = '_';

    // Reads the record's fields in the record class's own order. The base throws
    // NotImplementedException("LoadBinary").
    virtual void LoadBinary(engine::BinaryReader& br);
    // Resolves links to other records; nothing calls it.
    virtual void LoadRelevance() {}
    // The first four parts read as bytes (0 to 255), each channel divided by 255.
    virtual engine::Color ConvertColor32(const std::string& value, char splitChar);
    // White for an empty text; otherwise red, green, blue, alpha from the first
    // four parts, each divided by 255 (three parts: opaque).
    virtual engine::Color ConvertColor(const std::string& value, char splitChar);
    // The zero vector for an empty text.
    virtual engine::Vector3 ConvertVector3(const std::string& value, char splitChar);
    virtual engine::Vector2 ConvertVector2(const std::string& value, char splitChar);
    // With trimStartEnd, every splitChar at both ends goes first; then split at
    // each splitChar, empty parts kept.
    virtual engine::Array<std::string> SplitChar(const std::string& value, char splitChar, bool trimStartEnd);
};

// A class with no members, kept as a namespace marker.
class ORMNamesapce {};

}  // namespace Database
