/*
 * Parses JSON text after checking its depth with a flat scan, so overly deep input is turned away
 * before the parser or a recursive reader meets it. ParseJsonText drops a leading byte-order mark,
 * runs CheckNesting and then the nlohmann parser, and turns either failure into one error string.
 * Reported columns do not count the mark.
 */
#include "Engine/Serialize/JsonText.h"

#include <regex>

namespace engine::serialize {
namespace {

// nlohmann's text is "[json.exception.parse_error.101] parse error at line 1,
// column 2: syntax error while parsing value - ..."; keep the part for people.
std::string ParserText(const std::string& what) {
    static const std::regex pattern(R"(^\[json\.exception\.[a-z_]+\.\d+\] (parse error )?(.*)$)");
    std::smatch m;
    std::string rest = std::regex_match(what, m, pattern) ? m[2].str() : what;
    return rest;
}

}  // namespace

std::string CheckNesting(std::string_view text, int limit) {
    int depth = 0, line = 1, column = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        ++column;
        if (c == '\n') {
            ++line;
            column = 0;
            continue;
        }
        // Brackets inside strings do not count, and the escape flag keeps \" from ending the
        // string early.
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return "nesting deeper than " + std::to_string(limit) + " levels at line " +
                       std::to_string(line) + ", column " + std::to_string(column);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return {};
}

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
        std::string what = ParserText(e.what());
        // "at line 1, column 2: syntax error ..." reads as "malformed JSON at line ..."
        error = "malformed JSON " + what;
        return false;
    }
    return true;
}

}  // namespace engine::serialize
