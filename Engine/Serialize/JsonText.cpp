#include "Engine/Serialize/JsonText.h"

#include "Engine/Core/JsonNesting.h"

namespace engine::serialize {
namespace {

// nlohmann's text is "[json.exception.parse_error.101] parse error at line 1,
// column 2: syntax error while parsing value - ..."; keep the part for people.
// Plain string steps: the text quotes the bad token, which may be any length.
std::string JsonTextParserMessage(const std::string& what) {
    static constexpr std::string_view prefix = "[json.exception.";
    if (what.compare(0, prefix.size(), prefix) != 0) return what;
    size_t close = what.find("] ", prefix.size());
    if (close == std::string::npos) return what;
    std::string_view rest(what);
    rest.remove_prefix(close + 2);
    static constexpr std::string_view parseError = "parse error ";
    if (rest.substr(0, parseError.size()) == parseError) rest.remove_prefix(parseError.size());
    // The quoted token is cut short (at a character boundary): one line stays one line.
    constexpr size_t kMaxMessage = 300;
    if (rest.size() <= kMaxMessage) return std::string(rest);
    size_t cut = kMaxMessage;
    while (cut > 0 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80) --cut;
    return std::string(rest.substr(0, cut)) + "...";
}

}  // namespace

std::string CheckNesting(std::string_view text, int limit) { return JsonNestingError(text, limit); }

bool ParseJsonText(const std::string& text, Json& out, std::string& error) {
    size_t skip = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    std::string_view body(text.data() + skip, text.size() - skip);
    if (std::string deep = CheckNesting(body, kMaxJsonDepth); !deep.empty()) {
        error = deep;
        return false;
    }
    try {
        out = Json::parse(body);
    } catch (const Json::exception& e) {
        std::string what = JsonTextParserMessage(e.what());
        // "at line 1, column 2: syntax error ..." reads as "malformed JSON at line ..."
        error = "malformed JSON " + what;
        return false;
    }
    return true;
}

}  // namespace engine::serialize
