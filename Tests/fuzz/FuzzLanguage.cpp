// Stored texts: composite format strings with numeric format items, and rich text.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/UI/RichText.h"
#include "TessorCode/UI/Language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<Tessor::LangArg> args = {42, 3.5, "名字", -7LL, 0.25f, true};
    try {
        (void)Tessor::Language::Format(text, args);
    } catch (const Tessor::FormatException&) {
    }
    // The text as a format item's format string for each kind of number.
    for (const Tessor::LangArg& a :
         {Tessor::LangArg(-123456), Tessor::LangArg(1e300), Tessor::LangArg(-0.5f)}) {
        try {
            (void)a.ToString(text);
        } catch (const Tessor::FormatException&) {
        }
    }
    bool malformed = false;
    const auto chars = engine::ParseRichText(text, true, malformed);
    if (chars.size() > engine::DecodeUtf8(text).size()) __builtin_trap();  // tags never add characters
    return 0;
}
