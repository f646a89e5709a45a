/*
 * Turns separated text into colours and vectors for configuration records. Each converter splits
 * with SplitChar, fetches parts through Part, which throws on a missing one, and parses them with
 * Number. SplitChar is virtual, so overriding it changes all four converters.
 */
#include "TessorCodeTool/Database/BaseOrm.h"

#include "Engine/Core/NumberParse.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Data/DataErrors.h"
#include "TessorCode/Data/ParseOrThrow.h"
#include "TessorCode/Resources/NotImplementedException.h"

namespace Database {
namespace {

const std::string& Part(const engine::Array<std::string>& parts, size_t i) {
    if (i >= parts.size()) throw Tessor::IndexOutOfRangeException();
    return parts[i];
}

template <typename T>
T Number(const std::string& text) {
    return Tessor::ParseOrThrow<T>(text);
}

}  // namespace

// Record classes that are read from binary must override this.
void BaseOrm::LoadBinary(engine::BinaryReader&) { throw Tessor::NotImplementedException("LoadBinary"); }

// Works on the range b to e of the untouched text. Trimmed, ",,1,,2," gives "1", "" and "2"; an
// empty text gives one empty part, so the result is never empty.
engine::Array<std::string> BaseOrm::SplitChar(const std::string& value, char splitChar, bool trimStartEnd) {
    size_t b = 0, e = value.size();
    if (trimStartEnd) {
        while (b < e && value[b] == splitChar) ++b;
        while (e > b && value[e - 1] == splitChar) --e;
    }
    engine::Array<std::string> out;
    size_t start = b;
    for (;;) {
        size_t p = value.find(splitChar, start);
        // Trimmed separators are still in value, so a find at or past e counts as the end.
        if (p == std::string::npos || p >= e) {
            out.push_back(value.substr(start, e - start));
            return out;
        }
        out.push_back(value.substr(start, p - start));
        start = p + 1;
    }
}

// Has no default for empty text, unlike ConvertColor: the call throws.
engine::Color BaseOrm::ConvertColor32(const std::string& value, char splitChar) {
    auto parts = SplitChar(value, splitChar, true);
    const uint8_t r = Number<uint8_t>(Part(parts, 0)), g = Number<uint8_t>(Part(parts, 1)),
                  b = Number<uint8_t>(Part(parts, 2));
    // Fewer than three parts have thrown by now, so the other case means four or more; those past
    // the fourth are ignored.
    const uint8_t a = parts.size() == 3 ? 255 : Number<uint8_t>(Part(parts, 3));
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

engine::Color BaseOrm::ConvertColor(const std::string& value, char splitChar) {
    if (value.empty()) return {1, 1, 1, 1};
    auto parts = SplitChar(value, splitChar, true);
    // Parsed as floats and not clamped: 127.5 gives 0.5 and 510 gives 2.
    const float r = Number<float>(Part(parts, 0)), g = Number<float>(Part(parts, 1)),
                b = Number<float>(Part(parts, 2));
    const float a = parts.size() == 3 ? 255.0f : Number<float>(Part(parts, 3));
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

engine::Vector3 BaseOrm::ConvertVector3(const std::string& value, char splitChar) {
    if (value.empty()) return {0, 0, 0};
    auto parts = SplitChar(value, splitChar, true);
    // Outer separators are trimmed, but a doubled inner one leaves an empty part that reaches
    // Number.
    return {Number<float>(Part(parts, 0)), Number<float>(Part(parts, 1)), Number<float>(Part(parts, 2))};
}

// Empty text throws here, where ConvertVector3 returns zero.
engine::Vector2 BaseOrm::ConvertVector2(const std::string& value, char splitChar) {
    auto parts = SplitChar(value, splitChar, true);
    return {Number<float>(Part(parts, 0)), Number<float>(Part(parts, 1))};
}

}  // namespace Database

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Database::BaseOrm>("Database.BaseOrm")
        .Constructible()
        .Field("uniqueId", &Database::BaseOrm::uniqueId);
    Class<Database::ORMNamesapce>("Database.ORMNamesapce").Constructible();
}
