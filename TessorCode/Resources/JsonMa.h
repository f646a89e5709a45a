#pragma once
// One JSON file per record type in the application's persistent data folder:
// "<persistentDataPath>/<ShortTypeName>.json", UTF-8 with a byte-order mark.
// Saving replaces the file atomically (temporary file, then rename), so a
// crash mid-write never leaves a truncated file. A file that does not parse is
// reported, kept aside as "<file>.bad" and never overwritten unseen.
#include <string>

#include <rttr/type>

#include "Engine/Serialize/JsonSerializer.h"
#include "TessorCode/Core/TypeName.h"

namespace Tessor {

// Saves and loads one JSON file per record type in the persistent data folder.
class JsonMa {
public:
    // The engine's JSON serialiser applied to `o`, compact form.
    template <typename T>
    static std::string ToJson(const T& o) {
        return engine::JsonSerializer::ToJson(rttr::instance(o));
    }

    // A T read from `json`; a default T (after an error line) when the text is not a JSON object.
    template <typename T>
    static T JsonToObject(const std::string& json) {
        T t{};
        ReadInto(json, rttr::instance(t), {});
        return t;
    }

    // The stored T, or a new T when there is no file (nothing is written) or it cannot be read.
    template <typename T>
    static T GetObject() {
        T t{};
        std::string text;
        std::string file = FilePath(ShortTypeName<T>());
        if (ReadFile(file, text)) {
            if (!ReadInto(text, rttr::instance(t), file)) {
                KeepBadFile(file);
                t = T{};
            }
        }
        return t;
    }

    // Writes ToJson(t) to T's file, replacing it; returns t. A failed write
    // logs an error and leaves the old file as it was.
    template <typename T>
    static const T& SaveObject(const T& t) {
        WriteFileAtomic(FilePath(ShortTypeName<T>()), ToJson(t));
        return t;
    }

    // "<persistentDataPath>/<typeName>.json".
    static std::string FilePath(const std::string& typeName);

    // Internal steps.
    static bool ReadFile(const std::string& file, std::string& text);
    // False (with an error line naming `file` when given) when `json` is not a JSON object.
    static bool ReadInto(const std::string& json, const rttr::instance& obj, const std::string& file);
    static void KeepBadFile(const std::string& file);
    // UTF-8 byte-order mark + text, through "<file>.tmp" and a rename. False on failure (error line).
    static bool WriteFileAtomic(const std::string& file, const std::string& text);
};

}  // namespace Tessor
